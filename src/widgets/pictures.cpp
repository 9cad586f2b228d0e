/*
 * Loads the program's pictures by name from SVG resources, as icons or as pixmaps rendered at the
 * application's pixel ratio, or at 1 without an application.
 */
#include "widgets/pictures.h"

#include <QGuiApplication>

QIcon pictureIcon(const QString &name)
{
    return QIcon(QStringLiteral(":/pictures/%1.svg").arg(name));
}

QPixmap picture(const QString &name, const QSize &size)
{
    return pictureIcon(name).pixmap(size, qApp ? qApp->devicePixelRatio() : 1.0);
}

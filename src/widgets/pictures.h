#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, drawn as SVG in the resources and named as the windows use them
// ("TEXTIcon", "GroenBolletje", "UpPressed", "ToolbarNewList", ...).
QIcon pictureIcon(const QString &name);
// The picture at a size in device-independent pixels, sharp on high-density screens.
QPixmap picture(const QString &name, const QSize &size);

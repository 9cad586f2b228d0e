#include "app/pictures.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillary"));
    QApplication::setOrganizationName(QStringLiteral("Quillary"));
    QApplication::setWindowIcon(pictureIcon(QStringLiteral("Quillary")));
    RunStartup();
    return QApplication::exec();
}

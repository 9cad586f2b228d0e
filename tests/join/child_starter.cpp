// Starts the program named on its command line the way Quillary starts its children, prints the
// child's process id, then waits to be killed: what a program killed mid-join leaves behind.
#include "platform/qt_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2)
        return 2;
    QtPlatform platform;
    const std::unique_ptr<QProcess> child =
        platform.startChildProcess(arguments[1], arguments.mid(2), QDir::currentPath());
    if (!child)
        return 1;
    std::printf("%lld\n", static_cast<long long>(child->processId()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

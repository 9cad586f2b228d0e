// The main of every benchmark: Google Benchmark inside a Qt application on the offscreen platform,
// with the program's platform, so that windows and models behave as in the program.
#include <benchmark/benchmark.h>

#include "platform/qt_platform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The program's own services; a benchmark that needs others installs them over these.
    QtPlatform platform;
    Platform::install(&platform);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

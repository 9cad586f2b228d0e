// Adding a whole folder through the command, against a real main window under the offscreen
// platform, with the event loop run after each file as the running program does. The second
// argument shows the window (1) or leaves it hidden (0), which tells our own cost from painting.

#include "adding/add_files.h"
#include "app/main_window.h"
#include "platform/qt_platform.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// The real services, except that the folder browser answers with a prepared folder.
class PreparedFolderPlatform : public QtPlatform {
public:
    QString folder;
    QString browseForFolder(QWidget *, const QString &, const QString &) override { return folder; }
};

// One folder of `count` matching files per size, made once.
QString folderOf(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto &folder = folders[count];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < count; ++i) {
            QFile file(folder->filePath(QStringLiteral("file%1.txt").arg(i, 5, 10, QLatin1Char('0'))));
            if (file.open(QIODevice::WriteOnly))
                file.write("some text\r\n");
        }
    }
    return folder->path();
}

void BM_AddDirectory(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool shown = state.range(1) != 0;
    PreparedFolderPlatform platform;
    platform.folder = folderOf(count);
    Platform *previous = Platform::install(&platform);
    MainWindow window;
    window.setVisible(shown);
    window.fileList().StartNewList(ListType::Text);

    for (auto _ : state) {
        state.PauseTiming();
        window.fileList().ClearList();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        AddFilesFromDirectory(window);
    }
    if (window.fileList().count() != count)
        state.SkipWithError("the folder's files were not all added");
    Platform::install(previous);
}

} // namespace

BENCHMARK(BM_AddDirectory)
    ->ArgNames({"files", "shown"})
    ->ArgsProduct({{10000, 32767}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

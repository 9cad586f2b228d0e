// MakeEditedCopies (both strip options on) against cat over the same files, page cache warm;
// and the memory a 512 MiB file adds while its copy is edited.
// The memory figure is a peak: run it alone, --benchmark_filter=BM_EditedCopyMemory.
#include "app/main_window.h"
#include "join/edited_copies.h"
#include "join/join_options.h"
#include "join_bench_support.h"

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

namespace {

constexpr int fileCount = 200;
constexpr int linesPerFile = 50000;

void fillLines(std::uintmax_t offset, std::string &block)
{
    // 80-byte lines ending CR LF.
    block.clear();
    for (std::uintmax_t line = offset / 80; block.size() < (size_t(1) << 20); ++line) {
        std::string text = "line " + std::to_string(line) + " ";
        text.resize(78, 'x');
        block += text + "\r\n";
    }
}

const std::vector<std::string> &sourceFiles()
{
    static std::vector<std::string> files;
    if (!files.empty())
        return files;
    const std::filesystem::path folder = joinbench::workFolder("edited-copies");
    for (int i = 0; i < fileCount; ++i) {
        const std::filesystem::path path = folder / ("text" + std::to_string(i) + ".txt");
        joinbench::ensureFile(path, std::uintmax_t(linesPerFile) * 80, fillLines);
        files.push_back(path.string());
    }
    return files;
}

EditingOptions bothStripOptions()
{
    EditingOptions options;
    options.stripFirstLines = true;
    options.stripFirstLinesValue = QStringLiteral("10");
    options.stripLastLines = true;
    options.stripLastLinesValue = QStringLiteral("10");
    return options;
}

void BM_CatOverTheFiles(benchmark::State &state)
{
    std::vector<std::string> cat{"cat"};
    cat.insert(cat.end(), sourceFiles().begin(), sourceFiles().end());
    const std::string output = (joinbench::workFolder("edited-copies-out") / "cat.out").string();
    joinbench::runChild(cat, output);
    for (auto _ : state)
        joinbench::runChild(cat, output);
    std::filesystem::remove(output);
}

void BM_MakeEditedCopies(benchmark::State &state)
{
    MainWindow mainWindow;
    mainWindow.fileList().StartNewList(QStringLiteral("TEXT"));
    for (const std::string &file : sourceFiles())
        mainWindow.fileList().AppendListItem(QString::fromStdString(file));
    SetJoinEditingOptionsReader(bothStripOptions);
    const QString joinFolders = QString::fromStdString(joinbench::workFolder("edited-copies-joins").string());
    for (auto _ : state) {
        QString failure;
        JoinPlan plan;
        plan.folder = JoinFolder::create(joinFolders, &failure);
        plan = MakeEditedCopies(mainWindow, plan, &failure);
        if (!failure.isEmpty())
            state.SkipWithError(qPrintable(failure));
        plan.removeFolder();
    }
    SetJoinEditingOptionsReader({});
}

void BM_EditedCopyMemory(benchmark::State &state)
{
    const std::filesystem::path folder = joinbench::workFolder("edited-copies-big");
    const std::filesystem::path source = folder / "big.txt";
    joinbench::ensureFile(source, std::uintmax_t(512) << 20, fillLines);
    const QString copy = QString::fromStdString((folder / "big.copy").string());
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    for (auto _ : state)
        WriteEditedCopy(QString::fromStdString(source.string()), copy, {10, 10}, QStringLiteral("big.txt"));
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    state.counters["peak_rss_growth_KiB"] = double(after.ru_maxrss - before.ru_maxrss);
    QFile::remove(copy);
}

} // namespace

BENCHMARK(BM_EditedCopyMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CatOverTheFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MakeEditedCopies)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

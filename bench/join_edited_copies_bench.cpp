// MakeEditedCopies (both strip options on) against cat over the same files, page cache warm;
// and the memory a 512 MiB file adds while its copy is edited.
// The memory figure is a peak: run it alone, --benchmark_filter=BM_EditedCopyMemory.
// The line-break and mark options, no strip, on files that each start with a byte-order mark and
// lack a final line break: the copies alone, and the whole join (copies, script, interpreter),
// each against cat over the same files: --benchmark_filter='Marked|LineBreakAndMark'.
#include "app/main_window.h"
#include "join/edited_copies.h"
#include "join/edited_copy.h"
#include "join/join_script.h"
#include "join_bench_support.h"

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

namespace {

// Lets pending events run before each copy, as the Join wizard does while it shows them.
struct EventfulCopies : EditedCopiesProgress {
    bool copying(int, int) override
    {
        QCoreApplication::processEvents();
        return true;
    }
    void copiesDone() override {}
};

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

// The same lines behind a UTF-8 byte-order mark, the last one without its CR LF.
const std::vector<std::string> &markedFiles()
{
    static std::vector<std::string> files;
    if (!files.empty())
        return files;
    const std::filesystem::path folder = joinbench::workFolder("edited-copies-marked");
    const std::uintmax_t size = 3 + std::uintmax_t(linesPerFile) * 80 - 2;
    for (int i = 0; i < fileCount; ++i) {
        const std::filesystem::path path = folder / ("text" + std::to_string(i) + ".txt");
        joinbench::ensureFile(path, size, [](std::uintmax_t offset, std::string &block) {
            if (offset == 0) {
                fillLines(0, block);
                block.insert(0, "\xEF\xBB\xBF");
            } else {
                fillLines(offset - 3, block);
            }
        });
        files.push_back(path.string());
    }
    return files;
}

EditingOptions lineBreakAndMarkOptions()
{
    EditingOptions options;
    options.ensureFinalLineBreak = true;
    options.removeByteOrderMarks = true;
    return options;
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

// The edited copies of the listed files in a new join folder, as a join makes them.
JoinPlan makeCopiesInNewFolder(MainWindow &mainWindow, const EditingOptions &options, const char *folders,
                               benchmark::State &state)
{
    QString failure;
    JoinPlan plan;
    plan.folder = OwnedFolder::create(QString::fromStdString(joinbench::workFolder(folders).string()), QStringLiteral("join"),
                                      OwnedFolder::Lifetime::KeptUntilRemoved, &failure, OwnedFolder::removePartialOutput);
    EventfulCopies progress;
    plan = MakeEditedCopies(mainWindow.fileList(), plan, [options] { return options; }, progress, &failure);
    if (!failure.isEmpty())
        state.SkipWithError(qPrintable(failure));
    return plan;
}

void BM_MakeEditedCopies(benchmark::State &state)
{
    MainWindow mainWindow;
    mainWindow.fileList().StartNewList(ListType::Text);
    for (const std::string &file : sourceFiles())
        mainWindow.fileList().AppendListItem(QString::fromStdString(file));
    for (auto _ : state)
        makeCopiesInNewFolder(mainWindow, bothStripOptions(), "edited-copies-joins", state).removeFolder();
}

void catInto(const std::vector<std::string> &files, const std::string &output)
{
    std::vector<std::string> cat{"cat"};
    cat.insert(cat.end(), files.begin(), files.end());
    joinbench::runChild(cat, output);
}

void BM_CatOverMarkedFiles(benchmark::State &state)
{
    // No warm-up run here, so that whole runs of this and of the join do the same work.
    const std::string output = (joinbench::workFolder("edited-copies-out") / "cat.out").string();
    markedFiles();
    for (auto _ : state)
        catInto(markedFiles(), output);
    std::filesystem::remove(output);
}

void listMarkedFiles(MainWindow &mainWindow)
{
    mainWindow.fileList().StartNewList(ListType::Text);
    for (const std::string &file : markedFiles())
        mainWindow.fileList().AppendListItem(QString::fromStdString(file));
}

void BM_LineBreakAndMarkCopies(benchmark::State &state)
{
    MainWindow mainWindow;
    listMarkedFiles(mainWindow);
    for (auto _ : state)
        makeCopiesInNewFolder(mainWindow, lineBreakAndMarkOptions(), "edited-copies-joins", state).removeFolder();
}

// As a join runs: the copies, then the script through the interpreter; the join's folder is
// removed outside the timing, as the join window does after the join.
void BM_JoinWithLineBreakAndMarkOptions(benchmark::State &state)
{
    MainWindow mainWindow;
    listMarkedFiles(mainWindow);
    const std::filesystem::path output = joinbench::workFolder("edited-copies-out") / "joined.out";
    for (auto _ : state) {
        JoinPlan plan = makeCopiesInNewFolder(mainWindow, lineBreakAndMarkOptions(), "edited-copies-joins", state);
        plan.outputPath = QString::fromStdString(output.string());
        if (!WriteJoinScript(plan) || !QDir().mkdir(plan.markerFolder()))
            state.SkipWithError("the join script or its marker folder cannot be made");
        joinbench::runChild({joinbench::interpreterPath(), plan.scriptPath().toStdString(),
                             plan.reportPath().toStdString()});
        state.PauseTiming();
        plan.removeFolder();
        state.ResumeTiming();
    }
    std::filesystem::remove(output);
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
BENCHMARK(BM_CatOverMarkedFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LineBreakAndMarkCopies)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_JoinWithLineBreakAndMarkOptions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

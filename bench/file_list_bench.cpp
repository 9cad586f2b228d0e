// File list operations at 1,000, 10,000 and 32,767 rows.
#include "app/main_window.h"
#include "bench_rows.h"
#include "filelist/file_list.h"
#include "filelist/row_order.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTableView>

namespace {

void BM_AppendListItem(benchmark::State &state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        FileList list;
        QTableView view;
        view.setModel(&list);
        for (int i = 0; i < rows; ++i)
            list.AppendListItem(realFiles().at(i % realFiles().size()));
        list.UpdateListInfo();
        benchmark::DoNotOptimize(list.sizeText());
    }
}

void BM_UpdateListInfo(benchmark::State &state)
{
    FileList list;
    list.setRows(filledRows(int(state.range(0))));
    for (auto _ : state) {
        list.UpdateListInfo();
        benchmark::DoNotOptimize(list.sizeText());
    }
}

void BM_RemoveDuplicatedFiles(benchmark::State &state)
{
    // Half of the rows repeat a path of the other half.
    const QList<ListRow> rows = filledRows(int(state.range(0)));
    QList<ListRow> withDuplicates = rows;
    for (qsizetype i = 1; i < withDuplicates.size(); i += 2)
        withDuplicates[i] = withDuplicates[i - 1];
    for (auto _ : state) {
        state.PauseTiming();
        FileList list;
        list.setRows(withDuplicates);
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.RemoveDuplicatedFiles());
    }
}

void BM_RemoveDeadFiles(benchmark::State &state)
{
    // Every row names a real file: what is timed is the file lookups and the bookkeeping.
    QList<ListRow> rows;
    for (int i = 0; i < state.range(0); ++i) {
        ListRow row;
        row.cells[FileList::FilepathCell] = realFiles().at(i % realFiles().size());
        rows << row;
    }
    for (auto _ : state) {
        state.PauseTiming();
        FileList list;
        list.setRows(rows);
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.RemoveDeadFiles());
    }
}

// As many distinct empty files as a list holds, a few folders deep: the missing-files check
// looks each one up.
const QStringList &distinctFiles()
{
    static QTemporaryDir dir;
    static QStringList paths = [] {
        QDir(dir.path()).mkpath(QStringLiteral("documents/book"));
        QStringList made;
        for (int i = 0; i < FileList::MaxRows; ++i) {
            made << dir.filePath(QStringLiteral("documents/book/Chapter %1.txt").arg(i));
            QFile(made.constLast()).open(QIODevice::WriteOnly);
        }
        return made;
    }();
    return paths;
}

// The check on activating the window: every file still there, or every file gone (a folder
// renamed away), with the view attached as in the program.
void BM_CheckMissingFiles(benchmark::State &state)
{
    const bool gone = state.range(1) != 0;
    QList<ListRow> rows;
    for (int i = 0; i < state.range(0); ++i) {
        ListRow row;
        row.cells[FileList::FilepathCell] = distinctFiles().at(i) + (gone ? QStringLiteral(".gone") : QString());
        rows << row;
    }
    FileList list;
    QTableView view;
    view.setModel(&list);
    list.setRows(rows);
    for (auto _ : state)
        list.CheckMissingFiles();
    state.counters["missing"] = list.missingCount();
}

void BM_ViewRefresh(benchmark::State &state)
{
    const QList<ListRow> rows = filledRows(int(state.range(0)));
    FileList list;
    QTableView view;
    view.resize(400, 200);
    view.setModel(&list);
    view.show();
    for (auto _ : state) {
        list.setRows(rows);
        view.viewport()->repaint();
        QCoreApplication::processEvents();
    }
}

// A full list in no order: numbered names, and sizes and dates spread over a wide range.
QList<ListRow> unorderedRows(int count)
{
    QRandomGenerator random(20261215);
    QList<ListRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Chapter %1.txt").arg(random.bounded(count));
        ListRow row{{name, QString(), QString(), QStringLiteral("/home/user/documents/book/") + name}};
        row.sizeBytes = random.bounded(1 << 30);
        row.modifiedSecs = 1'700'000'000 + random.bounded(100'000'000);
        rows << row;
    }
    return rows;
}

// The order of a full list by one column (0 to 3).
void BM_SortOrder(benchmark::State &state)
{
    const QList<ListRow> rows = unorderedRows(FileList::MaxRows);
    const int column = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(sortedRowOrder(rows, column, false));
}

// The resident memory of a shown main window holding a full list.
void BM_MainWindowResidentMemory(benchmark::State &state)
{
    const QList<ListRow> rows = filledRows(FileList::MaxRows);
    for (auto _ : state) {
        MainWindow window;
        window.show();
        window.fileList().setRows(rows);
        window.fileList().UpdateListInfo();
        QCoreApplication::processEvents();
        state.counters["resident_MiB"] = double(residentKiB()) / 1024.0;
    }
}

} // namespace

BENCHMARK(BM_MainWindowResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
#define LIST_SIZES Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_AppendListItem)->LIST_SIZES;
BENCHMARK(BM_UpdateListInfo)->LIST_SIZES;
BENCHMARK(BM_RemoveDuplicatedFiles)->LIST_SIZES;
BENCHMARK(BM_RemoveDeadFiles)->LIST_SIZES;
BENCHMARK(BM_ViewRefresh)->LIST_SIZES;
BENCHMARK(BM_CheckMissingFiles)->ArgsProduct({{1000, 10000, 32767}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOrder)->DenseRange(FileList::FilenameCell, FileList::FilepathCell)->Unit(benchmark::kMillisecond);

// Save, open (with the view refresh) and Copy List of a full list: 32,767 rows; and reading a list
// file of 40 million tiny rows, far past what a list holds.
#include "app/main_window.h"
#include "filelist/list_cells.h"
#include "filelist/size_text.h"
#include "persistence/clipboard_transfer.h"
#include "persistence/list_file.h"
#include "persistence/list_file_format.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

// The folder is a function-local static, made on first call and removed with its contents at exit,
// so every benchmark gets the same file path.
QString benchListPath()
{
    static const QTemporaryDir folder;
    return folder.filePath(QStringLiteral("bench.qly"));
}

// One main window holding a full list saved to benchListPath().
MainWindow &fullListWindow()
{
    // Built once by the immediately invoked lambda and never deleted, so every benchmark below
    // shares this window and its list; the first caller pays for building and saving it.
    static MainWindow *window = [] {
        auto *created = new MainWindow;
        created->show();
        QList<ListRow> rows;
        rows.reserve(FileList::MaxRows);
        for (int i = 0; i < FileList::MaxRows; ++i) {
            // The index is padded to five digits, so 42 gives report_00042.txt.
            const QString name = QStringLiteral("report_%1.txt").arg(i, 5, 10, QLatin1Char('0'));
            // Dates an hour apart, as this locale writes them: reading them back is part of opening.
            const QString date = DateCellText(QDateTime({2004, 1, 2}, {10, 11, 12}).addSecs(i * 3607));
            rows.append(ListRow{{name, KilobytesText(1234), date,
                                 QStringLiteral("/home/user/documents/projects/2004/") + name}});
        }
        FileList &list = created->fileList();
        list.StartNewList(ListType::Text);
        list.setRows(std::move(rows));
        list.UpdateListInfo();
        list.setListPath(benchListPath());
        // Saving here means the list file exists before the open benchmark first reads it.
        SaveListFile(*created, false);
        return created;
    }();
    return *window;
}

void refreshView(MainWindow &window)
{
    // Pending events from a load are handled first; the repaint then paints the viewport at once,
    // so drawing the rows falls inside the timed loop.
    QCoreApplication::processEvents();
    window.listView()->viewport()->repaint();
}

void BM_SaveListFile(benchmark::State &state)
{
    MainWindow &window = fullListWindow();
    for (auto _ : state)
        SaveListFile(window, false);
    // The row count is read from the shared list after the loop, as a check that the full list was
    // saved.
    state.counters["rows"] = window.fileList().count();
}

void BM_OpenListFileWithViewRefresh(benchmark::State &state)
{
    MainWindow &window = fullListWindow();
    for (auto _ : state) {
        if (!LoadListFile(window, benchListPath()))
            state.SkipWithError("the list file did not load");
        refreshView(window);
    }
    state.counters["rows"] = window.fileList().count();
}

void BM_CopyListToClipboard(benchmark::State &state)
{
    MainWindow &window = fullListWindow();
    for (auto _ : state)
        CopyListToClipboard(window);
    state.counters["rows"] = window.fileList().count();
}

// 80 MB: the header, then 40 million rows of one letter each.
QString hugeListPath()
{
    // Made once per process; later calls return the same path without writing again.
    static const QString path = [] {
        const QString made = benchListPath() + QStringLiteral(".huge");
        QFile file(made);
        if (!file.open(QIODevice::WriteOnly) || file.write("QLY List v1.0\r\n<TEXT>\r\n") < 0)
            qFatal("the huge list file cannot be made");
        QByteArray block;
        // One block holds 2^20 rows of "a\n", 2 MiB.
        for (int i = 0; i < (1 << 20); ++i)
            block += "a\n";
        for (int written = 0; written < 40'000'000; written += 1 << 20)
            if (file.write(block.left(2 * qMin(1 << 20, 40'000'000 - written))) < 0)
                qFatal("the huge list file cannot be written");
        return made;
    }();
    return path;
}

void BM_ReadHugeListFile(benchmark::State &state)
{
    const QString path = hugeListPath();
    qsizetype rowsInFile = 0;
    for (auto _ : state) {
        // The file is opened anew each iteration, so every read starts from its header.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("the huge list file cannot be opened");
        const ListFileContents contents = readListFile(file);
        // rowsInFile is what the reader counted in the file, not the rows kept in the contents.
        rowsInFile = contents.rowsInFile;
        benchmark::DoNotOptimize(contents.rows.size());
    }
    state.counters["rowsInFile"] = double(rowsInFile);
}

// Each benchmark runs five times, and only the aggregates across those runs are reported.
BENCHMARK(BM_SaveListFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenListFileWithViewRefresh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyListToClipboard)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadHugeListFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

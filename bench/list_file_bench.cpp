// Save, open (with the view refresh) and Copy List of a full list: 32,767 rows.
#include "app/main_window.h"
#include "persistence/clipboard_transfer.h"
#include "persistence/list_file.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

QString benchListPath()
{
    static const QTemporaryDir folder;
    return folder.filePath(QStringLiteral("bench.qly"));
}

// One main window holding a full list saved to benchListPath().
MainWindow &fullListWindow()
{
    static MainWindow *window = [] {
        auto *created = new MainWindow;
        created->show();
        QList<ListRow> rows;
        rows.reserve(FileList::MaxRows);
        for (int i = 0; i < FileList::MaxRows; ++i) {
            const QString name = QStringLiteral("report_%1.txt").arg(i, 5, 10, QLatin1Char('0'));
            // Dates an hour apart, as this locale writes them: reading them back is part of opening.
            const QString date = FileList::dateCellText(QDateTime({2004, 1, 2}, {10, 11, 12}).addSecs(i * 3607));
            rows.append(ListRow{{name, FileList::formatSizeKB(1234), date,
                                 QStringLiteral("/home/user/documents/projects/2004/") + name}});
        }
        FileList &list = created->fileList();
        list.StartNewList(QStringLiteral("TEXT"));
        list.setRows(std::move(rows));
        list.UpdateListInfo();
        list.setListPath(benchListPath());
        SaveListFile(*created, false);
        return created;
    }();
    return *window;
}

void refreshView(MainWindow &window)
{
    QCoreApplication::processEvents();
    window.listView()->viewport()->repaint();
}

void BM_SaveListFile(benchmark::State &state)
{
    MainWindow &window = fullListWindow();
    for (auto _ : state)
        SaveListFile(window, false);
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

BENCHMARK(BM_SaveListFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenListFileWithViewRefresh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyListToClipboard)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

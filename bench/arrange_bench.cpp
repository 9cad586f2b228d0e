// Arranging a full list (32,767 rows) in a shown main window: moves of a selection, undo and redo
// of the larger steps, and the memory the history keeps.
#include "app/main_window.h"
#include "bench_rows.h"
#include "filelist/file_list.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

namespace {

// Every row names an existing file, so that the rows a move passes are read from disk again.
QList<ListRow> existingFileRows()
{
    static const QList<ListRow> rows = [] {
        FileList list;
        for (int i = 0; i < FileList::MaxRows; ++i)
            list.AppendListItem(realFiles().at(i % realFiles().size()));
        return list.rows();
    }();
    return rows;
}

// A shown main window holding a full list.
struct FullWindow {
    FullWindow()
    {
        window.show();
        window.fileList().setRows(existingFileRows());
        window.fileList().UpdateListInfo();
        QCoreApplication::processEvents();
    }
    FileList &list() { return window.fileList(); }
    MainWindow window;
};

QList<int> everyPosition(int count)
{
    QList<int> positions(count);
    std::iota(positions.begin(), positions.end(), 1);
    return positions;
}

// 1,000 rows spread over the whole list.
QList<int> scatteredPositions()
{
    QList<int> positions;
    for (int i = 0; i < 1000; ++i)
        positions.append(1 + i * (FileList::MaxRows / 1000) + 7);
    return positions;
}

// Select all, then move down one place: the block is at the bottom and stays.
void BM_MoveAllSelectedDown(benchmark::State &state)
{
    FullWindow full;
    for (auto _ : state) {
        full.window.listView()->selectAll();
        full.window.moveSelectedItemsTo(FileList::MoveTarget::Down);
        QCoreApplication::processEvents();
    }
}

// All rows but the last selected, moved down one place: every row changes place.
void BM_MoveAllButLastDown(benchmark::State &state)
{
    FullWindow full;
    const QList<int> positions = everyPosition(FileList::MaxRows - 1);
    for (auto _ : state) {
        state.PauseTiming();
        full.list().setRows(existingFileRows());
        full.window.selectRows(positions);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        full.window.moveSelectedItemsTo(FileList::MoveTarget::Down);
        QCoreApplication::processEvents();
    }
}

void BM_MoveScatteredToTop(benchmark::State &state)
{
    FullWindow full;
    const QList<int> positions = scatteredPositions();
    for (auto _ : state) {
        state.PauseTiming();
        full.list().setRows(existingFileRows());
        full.window.selectRows(positions);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        full.window.moveSelectedItemsTo(FileList::MoveTarget::Top);
        QCoreApplication::processEvents();
    }
}

// Undo (argument 0) or redo (1) of one large step; each iteration times one of them.
template<typename Command>
void undoOrRedo(benchmark::State &state, Command command)
{
    FullWindow full;
    command(full.list());
    const bool timeUndo = state.range(0) == 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!timeUndo) {
            full.list().undo();
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        if (timeUndo)
            full.list().undo();
        else
            full.list().redo();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (timeUndo) {
            full.list().redo();
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
    }
    state.SetLabel(timeUndo ? "undo" : "redo");
}

void BM_UndoSort(benchmark::State &state)
{
    undoOrRedo(state, [](FileList &list) { list.SortRows(FileList::FilesizeCell, true); });
}

// The pool repeats its 1,000 files: every row after the first thousand is a duplicate.
void BM_UndoRemoveDuplicatedFiles(benchmark::State &state)
{
    undoOrRedo(state, [](FileList &list) { list.RemoveDuplicatedFiles(); });
}

void BM_UndoClearList(benchmark::State &state)
{
    undoOrRedo(state, [](FileList &list) { list.ClearList(); });
}

// 100 steps of moves and removals, then the resident memory they added.
void BM_HistoryResidentMemory(benchmark::State &state)
{
    for (auto _ : state) {
        FullWindow full;
        const qint64 before = residentKiB();
        for (int step = 0; step < 50; ++step) {
            full.list().MoveItems(scatteredPositions(), step % 2 ? FileList::MoveTarget::Top : FileList::MoveTarget::Bottom);
            full.list().RemoveListItems({step + 1, 1000 + step, 20000 + step});
        }
        QCoreApplication::processEvents();
        state.counters["history_steps"] = full.list().undoStack()->count();
        state.counters["added_resident_MiB"] = double(residentKiB() - before) / 1024.0;
    }
}

} // namespace

BENCHMARK(BM_MoveAllSelectedDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveAllButLastDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveScatteredToTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRemoveDuplicatedFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoClearList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryResidentMemory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

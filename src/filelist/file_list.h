#pragma once

#include "filelist/list_state.h"

#include <QAbstractTableModel>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUndoStack>

#include <array>
#include <memory>
#include <optional>

class ListStep;
struct ListInfoTexts;
struct ListSortOrder;
struct RowRun;

// One row of the list: the four text cells, cell 3 (the path) being the row's substance.
struct ListRow {
    std::array<QString, 4> cells;
    // What the size and date cells show, as values to sort by: the file's length in bytes and its
    // last-modified moment in seconds since the epoch. Empty when not known; a missing file has
    // no size.
    std::optional<qint64> sizeBytes{};
    std::optional<qint64> modifiedSecs{};

    const QString &path() const { return cells[3]; }
    // Rows are alike when they show the same texts: the values behind them are finer than the
    // texts, and a row read back from a list file has only its texts.
    bool operator==(const ListRow &other) const { return cells == other.cells; }
    // Read from a list file line in 8-bit text rather than UTF-8: saved back the same way, so
    // its bytes (its path among them) stay as they were.
    bool eightBitText = false;
    // The file was not found when the list last looked (CheckMissingFiles).
    bool missing = false;
};

// The one current list: its rows, type, file, totals and status.
// Positions in the operations' interface are 1-based, as the user counts rows.
class FileList : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Cell { FilenameCell = 0, FilesizeCell = 1, DateModifiedCell = 2, FilepathCell = 3 };
    static constexpr int CellCount = 4;
    // Positions are 16-bit numbers: this is the most rows a list can hold.
    static constexpr int MaxRows = 32767;
    // What the user is told when the list cannot take another file.
    static QString fullListMessage();
    // Answers true for a row whose file was not found, and the row's tooltip says so.
    static constexpr int MissingRole = Qt::UserRole + 1;

    explicit FileList(QObject *parent = nullptr);
    ~FileList() override;

    // Item model: the list view mirrors the rows.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Rows are dragged within the list to reorder it: the drag carries their positions, and a
    // drop moves them (never copies them) to where they were dropped.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    // The drag of the rows at these positions (1-based).
    QMimeData *rowsMimeData(const QList<int> &positions) const;
    // Sorts as the sort wizard does, as one step of the history (a column header click).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Row access (1-based positions; an out-of-range position reads as empty).
    int count() const { return int(m_rows.size()); }
    bool isFull() const { return count() >= MaxRows; }
    bool isValidPosition(int position) const { return position >= 1 && position <= count(); }
    QString cell(int position, int cellIndex) const;
    const QList<ListRow> &rows() const { return m_rows; }
    // Replaces every row with rows as stored (not refreshed); totals are not recomputed. A list
    // put in place whole starts an empty history.
    void setRows(QList<ListRow> rows);
    // The same without the row limit, for a list that no view shows (a join from the shell):
    // positions then go past MaxRows, and only rows(), count() and the list state are meant for it.
    void setRowsBeyondLimit(QList<ListRow> rows);

    // List state.
    ListType listType() const { return m_listType; }
    QString ListPath() const { return m_listPath; }
    void setListPath(const QString &path);
    QString caption() const { return m_caption; }
    QString countText() const { return m_countText; }
    QString sizeText() const { return m_sizeText; }
    ListStatus status() const { return m_listStatus; }
    // How many rows name a file that was not found when the list last looked.
    int missingCount() const { return m_missingCount; }

    // Whether the rows or the type changed since the list was last started, opened or saved.
    bool isModified() const { return m_modified; }
    // The list as it stands is the one just started, opened or saved.
    void setUnmodified();
    // Counts every change of rows or type: equal revisions mean an unchanged list between them.
    quint64 revision() const { return m_revision; }

    // The operations on the list.
    void SetListType(ListType type);
    // Appends a row for path and fills it from disk; false when the list is full.
    bool AppendListItem(const QString &path);
    // The same at position (1-based; count() + 1 or beyond appends, 1 or below puts it first).
    bool InsertListItem(int position, const QString &path);
    void UpdateListInfo();
    void UpdateListStatus();
    void StartNewList(ListType type);
    void ClearList();
    // Both return how many rows they removed.
    int RemoveDuplicatedFiles();
    int RemoveDeadFiles();
    // Looks again which rows name a file that is gone (the test Remove Dead Files uses), marks
    // them and recomputes the status when that changed the count.
    void CheckMissingFiles();
    // Several rows at once (positions 1-based, in any order; positions naming no row are left
    // out). Removes them all and recomputes the totals.
    void RemoveListItems(const QList<int> &positions);
    // Moves the rows one place up or down, or to the top or bottom, keeping their order; a block
    // already at the edge stays. The moved rows are read again from disk, made anew as a single
    // moved row is; on a move of one place so are the rows they pass. Returns the rows' new
    // positions, ascending.
    enum class MoveTarget { Up, Down, Top, Bottom };
    QList<int> MoveItems(const QList<int> &positions, MoveTarget target);
    // Moves the rows, together and in their order, to stand before the row at position `before`
    // (count() + 1: at the bottom); the moved rows are read again. Returns their new positions.
    QList<int> MoveItemsBefore(const QList<int> &positions, int before);
    // Puts the rows in the order of one column as the sort wizard does; returns the order
    // (row i of the new order is row order[i] of the old, 0-based).
    QList<qsizetype> SortRows(int cell, bool descending);

    // The history of changes to the rows: each command of the user is one step, named as the
    // command ("Remove Duplicated Files"). Opening a list, a new list and a change of list type
    // start it empty. Its clean state is the caller's to set.
    QUndoStack *undoStack() { return &m_history; }
    // Undo and redo refuse while a command is still making its step (an add lets events run).
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    // The order the current step left the list in, when it was a sort.
    std::optional<ListSortOrder> sortOrder() const;

    // Groups every change of the rows made while it lives into one step of the history named
    // as the user's command; a step inside another joins the outer one. A step that changed
    // nothing leaves no trace.
    class Step {
    public:
        Step(FileList &list, const QString &name);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;
        // Marks the step as a sort in this order.
        void setSortOrder(const ListSortOrder &order);

    private:
        FileList &m_list;
    };

    // A row that has only its texts (read from a list file) takes its size and date values from
    // them, so that it sorts as it reads without a look at its file.
    static void setValuesFromTexts(ListRow &row);

Q_SIGNALS:
    void listTypeChanged(ListType type);
    void listInfoChanged();
    void captionChanged(const QString &caption);
    // An undo or redo put these rows (1-based positions) back or moved them: worth selecting.
    void rowsRestored(const QList<int> &positions);
    void modifiedChanged(bool modified);

private:
    friend class ListStep;
    using Runs = QList<RowRun>;

    void beginStep(const QString &name);
    void endStep();
    void clearHistory();
    ListInfoTexts infoTexts() const;
    void setInfoTexts(const ListInfoTexts &texts);

    // The changes of the rows, each telling the views; the recorded kinds also enter the open
    // step. Indexes are 0-based.
    void putRows(const Runs &runs, QList<ListRow> rows);
    QList<ListRow> takeRows(const Runs &runs);
    void removeRecorded(const Runs &runs);
    // Moves the rows at from to to; returns, for each index of the changed stretch starting at
    // the first index of either, the index its row had before.
    QList<int> moveRowRuns(const Runs &from, const Runs &to);
    void reorderRows(const QList<int> &order);
    void permuteStretch(int first, const QList<int> &oldOfNew);
    void swapRows(const QList<int> &indexes, QList<ListRow> &rows);
    void moveRecorded(const QList<int> &fromIndexes, const QList<int> &toIndexes, bool refillPassed);
    void refillRecorded(int index, bool anew, QList<int> &indexes, QList<ListRow> &before);

    // Fills cells 0 to 2 of a row from the file its cell 3 names.
    static void fillFromDisk(ListRow &row);
    void removeRowsWhere(const QList<bool> &remove);
    // A change the history does not record: a new or opened list's rows, the type.
    void markChangedOutsideHistory();
    void updateModified();
    // Marks the missing rows; true when their count changed.
    bool markMissingRows();

    QList<ListRow> m_rows;
    ListType m_listType = ListType::Unset;
    QString m_listPath;
    QString m_caption = QStringLiteral("Quillary");
    QString m_countText = QStringLiteral("0");
    QString m_sizeText = QStringLiteral("0 KB");
    ListStatus m_listStatus = ListStatus::Unset;
    QUndoStack m_history;
    std::unique_ptr<ListStep> m_openStep;
    int m_stepDepth = 0;
    int m_missingCount = 0;
    bool m_changedOutsideHistory = false;
    bool m_clearingHistory = false;
    bool m_modified = false;
    quint64 m_revision = 0;
};

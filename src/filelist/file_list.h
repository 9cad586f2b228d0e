#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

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

    explicit FileList(QObject *parent = nullptr);

    // Item model: the list view mirrors the rows.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    static QStringList columnHeaders();

    // Row access (1-based positions; an out-of-range position reads as empty).
    int count() const { return int(m_rows.size()); }
    bool isFull() const { return count() >= MaxRows; }
    bool isValidPosition(int position) const { return position >= 1 && position <= count(); }
    QString cell(int position, int cellIndex) const;
    const QList<ListRow> &rows() const { return m_rows; }
    // Replaces every row with rows as stored (not refreshed); totals are not recomputed.
    void setRows(QList<ListRow> rows);

    // List state.
    QString listType() const { return m_listType; }
    QString ListPath() const { return m_listPath; }
    void setListPath(const QString &path);
    QString caption() const { return m_caption; }
    QString countText() const { return m_countText; }
    QString sizeText() const { return m_sizeText; }
    QString ListStatus() const { return m_listStatus; }

    // The operations on the list.
    static QString GetFileNameFromPath(const QString &path);
    void SetListType(const QString &type);
    void RefreshListItem(int &position);
    // Appends a row for path and fills it from disk; false when the list is full.
    bool AppendListItem(const QString &path);
    void UpdateListInfo();
    void UpdateListStatus();
    void StartNewList(const QString &type);
    void RemoveListItem(int position);
    void ClearList();
    // Both return how many rows they removed.
    int RemoveDuplicatedFiles();
    int RemoveDeadFiles();
    // Both return the moved row's new position (its old one when it could not move),
    // or 0 when the position names no row.
    int MoveItemUp(int position);
    int MoveItemDown(int position);

    // The size text of a file length, and the date text of a moment, as the cells show them.
    static QString formatSizeKB(qint64 kilobytes);
    static QString sizeCellText(qint64 bytes);
    static QString dateCellText(const QDateTime &moment);
    // The locale that writes and reads back the size texts.
    static QLocale listLocale();
    // The kilobytes a size cell shows; empty when its figure is no number.
    static std::optional<double> kilobytesInSizeText(const QString &text);
    // A row that has only its texts (read from a list file) takes its size and date values from
    // them, so that it sorts as it reads without a look at its file.
    static void setValuesFromTexts(ListRow &row);

Q_SIGNALS:
    void listTypeChanged(const QString &type);
    void listInfoChanged();
    void captionChanged(const QString &caption);

private:
    // Fills cells 0 to 2 of a row from the file its cell 3 names.
    static void fillFromDisk(ListRow &row);
    void removeRowsWhere(const QList<bool> &remove);
    // Swaps a row with its neighbour and refills both from disk.
    void moveRowTo(int from, int to);
    void setCell(int position, int cellIndex, const QString &text);

    QList<ListRow> m_rows;
    QString m_listType = QStringLiteral("?");
    QString m_listPath;
    QString m_caption = QStringLiteral("Quillary");
    QString m_countText = QStringLiteral("0");
    QString m_sizeText = QStringLiteral("0 KB");
    QString m_listStatus;
};

// What the status indicator means, in words as well as its colour: "Status Indicator" followed
// by the status and what it says ("Status Indicator" alone before there is a status).
QString StatusIndicatorText(const QString &listStatus);

#pragma once

#include "filelist/file_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <limits>

class QIODevice;

// The list file: a header line, the type line "<TYPE>", then one line per row with the four
// cells joined by "|". Lines end with CR LF. Each line is UTF-8, or 8-bit Windows-1252 text as
// older tools wrote it; a row keeps the encoding it came in.

inline const QString ListFileHeader = QStringLiteral("QLY List v1.0");
// The header line is read on its own, and no further than this, before the rest of a file.
constexpr qint64 ListFileHeaderLimit = 256;
// The longest row line, in bytes without its line end: far more than four cells of real names
// and paths take, and little enough that no line can cost the reader (or a view) more than that.
constexpr qint64 ListRowLineLimit = 64 * 1024;
// A row limit that keeps every row: the shell joins lists that the window could not show.
constexpr qsizetype NoRowLimit = std::numeric_limits<qsizetype>::max();

// One row as a list file line (no line end): the cells joined by "|".
QString rowLine(const ListRow &row);
// A row from the fields of a line split at every "|": extra fields are ignored, missing cells
// stay empty. Its size and date values are read from its texts.
ListRow rowFromFields(const QStringList &fields);

// The bytes of the row's path as they stand in its list file, which name the file on disk: the
// 8-bit text of a row read so, else the path as the program opens it.
QByteArray rowPathBytes(const ListRow &row);

// Whether a row can be a line of its own that reads back: no cell holds "|" or a line break, and
// the line is no longer than ListRowLineLimit.
bool isStorableRow(const ListRow &row);
// The first row a list file cannot hold, or -1 when all can.
qsizetype firstUnstorableRow(const QList<ListRow> &rows);

QByteArray listFileBytes(ListType listType, const QList<ListRow> &rows);

struct ListFileContents {
    enum class Status { Ok, InvalidFile, InvalidListType, LineTooLong, Unreadable };
    Status status = Status::InvalidFile;
    ListType listType = ListType::Unset;
    // The rows of the file, up to the row limit it was read with.
    QList<ListRow> rows;
    // How many rows the file holds, also beyond the limit.
    qsizetype rowsInFile = 0;
    // LineTooLong: the first line longer than ListRowLineLimit, counted from 1 (the header).
    qint64 longLine = 0;
    // Unreadable: why the file could not be opened.
    QString reason;
};

// Reads a list file from the device: the header line first (a device that does not start with it
// is refused without reading further), then the rest. Accepts CR LF and LF line ends, a UTF-8
// byte order mark, any "<" and ">" around the type, and rows with any number of fields; empty
// lines add no row. Rows past rowLimit are counted, not built, so that what is held stays
// bounded by the limit whatever the file's size; a line longer than ListRowLineLimit, wherever
// it stands, refuses the file as soon as it is met, so that no line is ever held whole.
ListFileContents readListFile(QIODevice &device, qsizetype rowLimit = FileList::MaxRows);
ListFileContents readListFileBytes(const QByteArray &bytes, qsizetype rowLimit = FileList::MaxRows);
// Reads the list file at path, which must be a regular file (a FIFO or a device is refused
// without waiting on it); relative paths in its rows are made absolute against its folder.
ListFileContents readListFileAt(const QString &path, qsizetype rowLimit = FileList::MaxRows);
// The message that refuses contents read from the list file at path ("Unable to open; ..."), or
// an empty text when they are a list.
QString listFileRefusal(const QString &path, const ListFileContents &contents);

// Makes every relative path cell absolute against the list file's folder, as a user reading the
// file takes it, so that every later step checks and reads the same file.
void ResolveRelativePaths(QList<ListRow> &rows, const QString &listFolder);

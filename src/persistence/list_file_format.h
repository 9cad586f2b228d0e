#pragma once

#include "filelist/file_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// The list file: a header line, the type line "<TYPE>", then one line per row with the four
// cells joined by "|". Lines end with CR LF. Each line is UTF-8, or 8-bit Windows-1252 text as
// older tools wrote it; a row keeps the encoding it came in.

inline const QString ListFileHeader = QStringLiteral("QLY List v1.0");
// The header line is read on its own, and no further than this, before the rest of a file.
constexpr qint64 ListFileHeaderLimit = 256;

// One row as a list file line (no line end): the cells joined by "|".
QString rowLine(const ListRow &row);
// A row from the fields of a line split at every "|": extra fields are ignored, missing cells
// stay empty. Its size and date values are read from its texts.
ListRow rowFromFields(const QStringList &fields);

// Whether a row can be a line of its own: no cell holds "|" or a line break.
bool isStorableRow(const ListRow &row);
// The first row a list file cannot hold, or -1 when all can.
qsizetype firstUnstorableRow(const QList<ListRow> &rows);

QByteArray listFileBytes(const QString &listType, const QList<ListRow> &rows);

struct ListFileContents {
    enum class Status { Ok, InvalidFile, InvalidListType };
    Status status = Status::InvalidFile;
    QString listType;
    // The rows of the file, up to the row limit it was read with.
    QList<ListRow> rows;
    // How many rows the file holds, also beyond the limit.
    qsizetype rowsInFile = 0;
};

// Reads a list file from the device: the header line first (a device that does not start with it
// is refused without reading further), then the rest. Accepts CR LF and LF line ends, a UTF-8
// byte order mark, any "<" and ">" around the type, and rows with any number of fields; empty
// lines add no row. Rows past rowLimit are counted, not built, so that what is held stays
// bounded by the limit whatever the file's size.
ListFileContents readListFile(QIODevice &device, qsizetype rowLimit = FileList::MaxRows);
ListFileContents readListFileBytes(const QByteArray &bytes, qsizetype rowLimit = FileList::MaxRows);

// Makes every relative path cell absolute against the list file's folder, as a user reading the
// file takes it, so that every later step checks and reads the same file.
void ResolveRelativePaths(QList<ListRow> &rows, const QString &listFolder);

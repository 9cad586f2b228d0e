#pragma once

#include "filelist/file_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The list file: a header line, the type line "<TYPE>", then one line per row with the four
// cells joined by "|". Lines end with CR LF; the text is in the system's 8-bit encoding.

inline const QString ListFileHeader = QStringLiteral("QLY List v1.0");

// One row as a list file line (no line end): the cells joined by "|".
QString rowLine(const ListRow &row);
// A row from the fields of a line split at every "|": extra fields are ignored, missing cells
// stay empty. Its size and date values are read from its texts.
ListRow rowFromFields(const QStringList &fields);

// The first row a list file cannot hold (a cell with "|" or a line break), or -1 when all can.
qsizetype firstUnstorableRow(const QList<ListRow> &rows);

QByteArray listFileBytes(const QString &listType, const QList<ListRow> &rows);

struct ListFileContents {
    enum class Status { Ok, InvalidFile, InvalidListType };
    Status status = Status::InvalidFile;
    QString listType;
    QList<ListRow> rows;
};

// Reads a list file's bytes. Accepts CR LF and LF line ends, any "<" and ">" around the type,
// and rows with any number of fields; empty lines add no row.
ListFileContents readListFileBytes(const QByteArray &bytes);

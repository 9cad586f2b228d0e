#pragma once

#include "filelist/file_list.h"

#include <QList>
#include <QString>

#include <optional>

// The clipboard entry of one row: "QLY:" and the four cells joined by "|", no line end.
QString clipboardEntry(const ListRow &row);

// The entries of several rows in list order, one a line, joined by CR LF with no line end after
// the last: one row gives exactly its entry.
QString clipboardEntries(const QList<ListRow> &rows);
// The paths of a text of entries, in order, at most limit of them (the lines after those are
// checked, not kept). A text without line breaks is read as one entry; otherwise every line that
// is not empty must be an entry. Nothing when any is not. A line is an entry when it starts with
// exactly "QLY:", has four fields and is no longer than a list file's row can be; its path is
// field 3.
std::optional<QStringList> clipboardEntryPaths(const QString &text, qsizetype limit);

// The whole list for other programs as CSV: each row's four cells in double quotes (a quote
// inside a cell doubled), separated by commas, every line ended by CR LF.
QString listClipboardText(const QList<ListRow> &rows);

#pragma once

#include "filelist/file_list.h"

#include <QList>
#include <QString>

#include <optional>

// The clipboard entry of one row: "QLY:" and the four cells joined by "|", no line end.
QString clipboardEntry(const ListRow &row);
// The path (field 3) of a clipboard entry; nothing when the text is not an entry: no exact
// "QLY:" prefix, or fewer than four fields.
std::optional<QString> clipboardEntryPath(const QString &text);

// The whole list for other programs as CSV: each row's four cells in double quotes (a quote
// inside a cell doubled), separated by commas, every line ended by CR LF.
QString listClipboardText(const QList<ListRow> &rows);

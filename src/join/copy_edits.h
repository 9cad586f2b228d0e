#pragma once

#include "join/edited_copy.h"
#include "settings/editing_options.h"

#include <QString>

#include <optional>

// A count as the Preferences window holds it: a decimal number in the user's locale, blanks
// around it allowed. A negative count strips nothing. Nothing when the text is not a number.
std::optional<double> ParseStripCount(const QString &text);

// Whether a TEXT join with these options joins edited copies instead of the listed files.
bool EditedCopiesNeeded(const EditingOptions &options);

// What the copy of row r (from 1) changes, or nothing after putting what is wrong into failure.
std::optional<CopyEdits> CopyEditsForRow(const EditingOptions &options, int row, QString &failure);
// What the copy of the file inserted between files changes: never stripped, but the line-break
// and mark options apply to it as to a listed file after the first. Nothing when it needs no copy.
std::optional<CopyEdits> CopyEditsForInsertFile(const EditingOptions &options);

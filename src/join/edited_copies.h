#pragma once

#include "join/join_plan.h"

#include <QString>

#include <optional>

class MainWindow;

// How many lines to strip off the start and the end of a file (never negative).
struct StripCounts {
    double first = 0;
    double last = 0;
};

// A count as the Preferences window holds it: a decimal number in the user's locale, blanks
// around it allowed. A negative count strips nothing. Nothing when the text is not a number.
std::optional<double> ParseStripCount(const QString &text);

// Writes the edited copy of source into target, replacing it. A line ends at CR or CR LF (a lone
// LF belongs to the line) and at the end of the file; lines first + 1 to m - last (rounded half
// to even) are kept, each followed by CR LF. When none is kept the copy holds one line saying
// that the file named fileName is empty. Streams in blocks of blockSize bytes, holding back only
// the lines the end count may still strip. Returns what failed, or an empty text.
QString WriteEditedCopy(const QString &source, const QString &target, const StripCounts &counts,
                        const QString &fileName, qsizetype blockSize = 1 << 20);

// Writes the edited copy of every listed file, each a new file of the plan's copies folder named
// by its row, and returns the plan with the copies as its sources. Shows its progress in the main
// window. Stops at the first failure, deletes the copies it made and returns the plan with no
// sources; failure receives what failed, or an empty text.
JoinPlan MakeEditedCopies(MainWindow &mainWindow, JoinPlan plan, QString *failure);

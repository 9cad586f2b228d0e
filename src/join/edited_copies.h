#pragma once

#include "join/join_options.h"
#include "join/join_plan.h"

#include <QByteArray>
#include <QString>

#include <optional>

class FileList;
class ListWindow;

// How many lines to strip off the start and the end of a file (never negative).
struct StripCounts {
    double first = 0;
    double last = 0;
};

// A count as the Preferences window holds it: a decimal number in the user's locale, blanks
// around it allowed. A negative count strips nothing. Nothing when the text is not a number.
std::optional<double> ParseStripCount(const QString &text);

// What one file's copy changes. A byte-order mark counts only at the very start of the file: the
// UTF-8 mark EF BB BF, or a UTF-16 or UTF-32 one (LE or BE), whose text is read in its code units.
struct CopyEdits {
    // Strips lines, which rewrites every kept line ended by CR or CR LF with CR LF; without it
    // the copy keeps the file's bytes and line ends. Lines are not counted in UTF-16 or UTF-32
    // text: such a file with counts other than 0 is refused (with 0 it is copied as it is).
    std::optional<StripCounts> lines;
    // A copy whose last code unit is neither CR nor LF gets the file's first line end (CR LF, LF
    // or CR), or CR LF when it has none, in the file's code units. A file with nothing besides a
    // mark, or not a whole number of code units, stays as it is.
    bool ensureFinalLineBreak = false;
    // Leaves out a leading byte-order mark (before lines are counted): a UTF-8 mark always, a
    // UTF-16 or UTF-32 one when it is firstFileMark.
    bool removeByteOrderMark = false;
    // The mark the first joined file starts with.
    QByteArray firstFileMark;
};

// The byte-order mark the file starts with, or nothing (also when it cannot be read).
QByteArray ByteOrderMarkOf(const QString &path);

// Writes the edited copy of source into target, replacing it. With line counts, a line ends at CR
// LF, CR or LF and at the end of the file; lines first + 1 to m - last (rounded half to even) are
// kept, each followed by LF when LF alone ended it and by CR LF otherwise; a last line without a
// line end ends in LF when the file's first line end is LF alone, else in CR LF. When none is kept
// the copy holds one line, ended the same way, saying that the file named fileName is empty. Streams
// in blocks of blockSize bytes, holding back only the lines the end count may still strip;
// without line counts the kernel moves the bytes past those the edits need to see. Returns what
// failed, or an empty text.
QString WriteEditedCopy(const QString &source, const QString &target, const CopyEdits &edits,
                        const QString &fileName, qsizetype blockSize = 1 << 20);
inline QString WriteEditedCopy(const QString &source, const QString &target, const StripCounts &counts,
                               const QString &fileName, qsizetype blockSize = 1 << 20)
{
    CopyEdits edits;
    edits.lines = counts;
    return WriteEditedCopy(source, target, edits, fileName, blockSize);
}

// Whether a TEXT join with these options joins edited copies instead of the listed files.
bool EditedCopiesNeeded(const EditingOptions &options);

// What the copy of row r (from 1) changes, or nothing after putting what is wrong into failure.
std::optional<CopyEdits> CopyEditsForRow(const EditingOptions &options, int row, QString &failure);
// What the copy of the file inserted between files changes: never stripped, but the line-break
// and mark options apply to it as to a listed file after the first. Nothing when it needs no copy.
std::optional<CopyEdits> CopyEditsForInsertFile(const EditingOptions &options);

// Hears of the copies as they are made.
class EditedCopiesProgress {
public:
    virtual ~EditedCopiesProgress() = default;
    // Before the copy of row `row` of `rows`, with pending events handled; false stops the copies.
    virtual bool copying(int row, int rows) = 0;
    // After the last copy, or the first failure.
    virtual void copiesDone() = 0;
};

// The copies' progress in the list's window, which lets pending events run before each copy;
// it never stops them.
class WindowCopiesDisplay : public EditedCopiesProgress {
public:
    explicit WindowCopiesDisplay(ListWindow &window) : m_window(window) {}
    bool copying(int row, int rows) override;
    void copiesDone() override;

private:
    ListWindow &m_window;
};

// Writes the edited copy of every listed file, each a new file of the plan's copies folder named
// by its row, and returns the plan with the copies as its sources; when the insert file needs a
// copy of its own, the plan's insert file becomes that copy. The options are read afresh for
// every row. Stops at the first failure (or when progress says so), deletes the copies it made
// and returns the plan with no sources; failure receives what failed, or an empty text.
JoinPlan MakeEditedCopies(const FileList &list, JoinPlan plan, const EditingOptionsSource &readOptions,
                          EditedCopiesProgress &progress, QString *failure);
// The same for the list's window, which shows the progress ("Editing Files...").
JoinPlan MakeEditedCopies(ListWindow &window, JoinPlan plan, QString *failure);

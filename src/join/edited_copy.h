#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How many lines to strip off the start and the end of a file (never negative).
struct StripCounts {
    double first = 0;
    double last = 0;
};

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

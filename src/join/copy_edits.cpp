/*
 * Turns the join's editing options into the edits made to each file's copy. A row's edits parse
 * the strip counts only when a strip option is on, and the first unparsable count's message goes
 * into failure. The insert file gets the line-break and mark edits but never strips. Parsed counts
 * are clamped to [0, countLimit].
 */
#include "join/copy_edits.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any file's line count, and still exact as a double and as a qint64.
constexpr double countLimit = 1e15;

// For example, "Strip off first lines" with the text "ten" gives: Strip off first lines: "ten" is
// not a number.
QString countFailure(const QString &optionName, const QString &text)
{
    return QStringLiteral("%1: \"%2\" is not a number").arg(optionName, text);
}

// The counts for row r, or what is wrong with them.
std::optional<StripCounts> stripCountsForRow(const EditingOptions &options, int row, QString &failure)
{
    StripCounts counts;
    if (options.skipFirstFile && row == 1)
        return counts;
    if (options.stripFirstLines) {
        const std::optional<double> first = ParseStripCount(options.stripFirstLinesValue);
        // A bad first count returns at once, so the last count is never parsed and only this
        // failure is told.
        if (!first) {
            failure = countFailure(QStringLiteral("Strip off first lines"), options.stripFirstLinesValue);
            return std::nullopt;
        }
        counts.first = *first;
    }
    if (options.stripLastLines) {
        const std::optional<double> last = ParseStripCount(options.stripLastLinesValue);
        if (!last) {
            failure = countFailure(QStringLiteral("Strip off last lines"), options.stripLastLinesValue);
            return std::nullopt;
        }
        counts.last = *last;
    }
    return counts;
}

} // namespace

bool EditedCopiesNeeded(const EditingOptions &options)
{
    return options.stripFirstLines || options.stripLastLines || options.ensureFinalLineBreak
        || options.removeByteOrderMarks;
}

std::optional<CopyEdits> CopyEditsForRow(const EditingOptions &options, int row, QString &failure)
{
    CopyEdits edits;
    edits.ensureFinalLineBreak = options.ensureFinalLineBreak;
    // The first file's mark stays, so the output still starts with one.
    edits.removeByteOrderMark = options.removeByteOrderMarks && row > 1;
    // With neither strip option on, lines stays empty and no count text is read, so a bad count
    // cannot fail the row.
    if (options.stripFirstLines || options.stripLastLines) {
        edits.lines = stripCountsForRow(options, row, failure);
        if (!edits.lines)
            return std::nullopt;
    }
    return edits;
}

std::optional<CopyEdits> CopyEditsForInsertFile(const EditingOptions &options)
{
    if (!options.insertBetweenFiles || !(options.ensureFinalLineBreak || options.removeByteOrderMarks))
        return std::nullopt;
    CopyEdits edits;
    edits.ensureFinalLineBreak = options.ensureFinalLineBreak;
    edits.removeByteOrderMark = options.removeByteOrderMarks;
    return edits;
}

std::optional<double> ParseStripCount(const QString &text)
{
    bool ok = false;
    const double count = QLocale().toDouble(text.trimmed(), &ok);
    // std::clamp passes NaN through unchanged, so NaN is refused here. Other values are clamped:
    // "-3" gives 0, and "1e20" gives countLimit.
    if (!ok || std::isnan(count))
        return std::nullopt;
    return std::clamp(count, 0.0, countLimit);
}

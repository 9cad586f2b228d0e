#include "join/editing_options_summary.h"

#include "filelist/list_cells.h"
#include "join/copy_edits.h"

#include <QList>

#include <functional>

namespace {

// The words a WORD list's options use for what a TEXT list calls lines and files.
struct Units {
    QString piece;
    QString pieces;
    QString file;
};

Units unitsFor(ListType listType)
{
    if (listType == ListType::Word)
        return {QStringLiteral("sentence"), QStringLiteral("sentences"), QStringLiteral("document")};
    return {QStringLiteral("line"), QStringLiteral("lines"), QStringLiteral("file")};
}

// "1 line", "3 lines": the count as typed in the Preferences.
QString countText(const QString &typed, const Units &units)
{
    const QString count = typed.trimmed();
    return QStringLiteral("%1 %2").arg(count, ParseStripCount(count) == 1.0 ? units.piece : units.pieces);
}

QString stripPhrase(const EditingOptions &options, ListType listType)
{
    if (!options.stripFirstLines && !options.stripLastLines)
        return {};
    const Units units = unitsFor(listType);
    QStringList ends;
    if (options.stripFirstLines)
        ends << QStringLiteral("the first ") + countText(options.stripFirstLinesValue, units);
    if (options.stripLastLines)
        ends << QStringLiteral("the last ") + countText(options.stripLastLinesValue, units);
    QString phrase = QStringLiteral("strip %1 of every %2").arg(ends.join(QStringLiteral(" and ")), units.file);
    if (options.skipFirstFile)
        phrase += QStringLiteral(" except the first");
    return phrase;
}

QString insertPhrase(const EditingOptions &options, ListType listType)
{
    if (!options.insertBetweenFiles)
        return {};
    const QString name = FileNameOfPath(options.insertBetweenFilesValue.trimmed());
    return QStringLiteral("insert %1 between %2s")
        .arg(name.isEmpty() ? QStringLiteral("a file not yet chosen") : name, unitsFor(listType).file);
}

// One phrase per option, in the order the Preferences show them; a phrase is empty when its
// option is off or does not act on the list's type.
using Phrase = std::function<QString(const EditingOptions &, ListType)>;

const QList<Phrase> &phrases()
{
    static const QList<Phrase> all{
        stripPhrase,
        insertPhrase,
        [](const EditingOptions &options, ListType listType) {
            return options.ensureFinalLineBreak && listType == ListType::Text
                       ? QStringLiteral("add a line break to files that do not end with one") : QString();
        },
        [](const EditingOptions &options, ListType listType) {
            return options.removeByteOrderMarks && listType == ListType::Text
                       ? QStringLiteral("remove byte-order marks after the first file") : QString();
        },
        [](const EditingOptions &options, ListType listType) {
            return options.pageBreakBetweenFiles && listType == ListType::Word
                       ? QStringLiteral("start each document on a new page") : QString();
        },
    };
    return all;
}

} // namespace

QString EditingOptionsSummary(const EditingOptions &options, ListType listType)
{
    QStringList applied;
    for (const Phrase &phrase : phrases())
        if (const QString text = phrase(options, listType); !text.isEmpty())
            applied << text;
    QString summary = applied.join(QStringLiteral("; "));
    if (!summary.isEmpty())
        summary[0] = summary[0].toUpper();
    return summary;
}

#include "join/editing_options_summary.h"

#include "filelist/list_cells.h"
#include "join/copy_edits.h"

#include <QStringList>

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

// An option that is on or off and acts on one type of list, with its words.
struct SwitchPhrase {
    bool EditingOptions::*option;
    ListType listType;
    const char *words;
};

const SwitchPhrase switchPhrases[] = {
    {&EditingOptions::ensureFinalLineBreak, ListType::Text, "add a line break to files that do not end with one"},
    {&EditingOptions::removeByteOrderMarks, ListType::Text, "remove byte-order marks after the first file"},
    {&EditingOptions::pageBreakBetweenFiles, ListType::Word, "start each document on a new page"},
    {&EditingOptions::keepPageLayout, ListType::Word, "keep each document's page layout"},
    {&EditingOptions::bookmarkEachDocument, ListType::Word, "set a bookmark where each document begins"},
    {&EditingOptions::contentsPage, ListType::Word, "start with a contents page"},
    {&EditingOptions::oddPageStart, ListType::Word, "start each document on an odd page"},
    {&EditingOptions::restartNumbering, ListType::Word, "restart heading and list numbering in each document"},
};

// One phrase per option, in the order the Preferences show them; a phrase is empty when its
// option is off or does not act on the list's type.
QStringList appliedPhrases(const EditingOptions &options, ListType listType)
{
    QStringList applied{stripPhrase(options, listType), insertPhrase(options, listType)};
    for (const SwitchPhrase &phrase : switchPhrases)
        if (options.*phrase.option && phrase.listType == listType)
            applied << QString::fromUtf8(phrase.words);
    applied.removeAll(QString());
    return applied;
}

} // namespace

QString EditingOptionsSummary(const EditingOptions &options, ListType listType)
{
    QString summary = appliedPhrases(options, listType).join(QStringLiteral("; "));
    if (!summary.isEmpty())
        summary[0] = summary[0].toUpper();
    return summary;
}

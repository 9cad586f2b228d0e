// Clipboard texts: any text read as an entry, an entry written and read back for every path it
// can carry, and the list text of any rows.
#include "filelist/file_list.h"
#include "filelist/list_cells.h"
#include "fuzz_files.h"
#include "persistence/clipboard_format.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QRegularExpression>

#include <cstdint>

namespace {

QString consumeText(FuzzedDataProvider &input)
{
    return QString::fromStdString(input.ConsumeRandomLengthString(64));
}

QString without(QString text, const QString &characters)
{
    for (const QChar c : characters)
        text.remove(c);
    return text;
}

// Any text from another program: paths come only from a text whose every line is an entry or
// empty, and an entry's path never holds the field separator.
void readAnyText(const QString &text)
{
    const std::optional<QStringList> paths = clipboardEntryPaths(text, FileList::MaxRows);
    if (!paths)
        return;
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    for (const QString &line : text.split(lineBreak, Qt::SkipEmptyParts))
        expect(line.startsWith(QLatin1String("QLY:")) && line.count(QLatin1Char('|')) >= 3,
               "a text that is no entry gave a path", text);
    for (const QString &path : *paths)
        expect(!path.contains(QLatin1Char('|')), "an entry's path holds a field separator", path);
}

// The row the list makes for a path: its name, then size and date texts, which hold no "|" and
// no line break.
void entryRoundTrip(FuzzedDataProvider &input)
{
    const QString path = consumeText(input);
    ListRow row;
    row.cells = {FileNameOfPath(path), without(consumeText(input), QStringLiteral("|\r\n")),
                 without(consumeText(input), QStringLiteral("|\r\n")), path};
    const std::optional<QStringList> pasted = clipboardEntryPaths(clipboardEntry(row), FileList::MaxRows);
    // No entry can carry the field separator, and an entry is one line.
    if (path.contains(QLatin1Char('|')) || path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')))
        return;
    expect(pasted == QStringList{path}, "an entry does not give back its path", path);
}

// Cells never hold quotes or line breaks; such cells come back from the text unchanged.
void listText(FuzzedDataProvider &input)
{
    QList<ListRow> rows(input.ConsumeIntegralInRange(0, 4));
    for (ListRow &row : rows)
        for (QString &cell : row.cells)
            cell = without(consumeText(input), QStringLiteral("\"\r\n"));
    QStringList lines = listClipboardText(rows).split(QStringLiteral("\r\n"));
    expect(lines.takeLast().isEmpty(), "the list text does not end with a line end");
    expect(lines.size() == rows.size(), "the list text has another line count");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString line = lines.at(i);
        expect(line.startsWith(QLatin1Char('"')) && line.endsWith(QLatin1Char('"')) && line.size() >= 2,
               "a list text line is not quoted", line);
        const QStringList cells = line.mid(1, line.size() - 2).split(QStringLiteral("\",\""));
        expect(cells.size() == FileList::CellCount, "a list text line has another cell count", line);
        for (int cell = 0; cell < FileList::CellCount; ++cell)
            expect(cells.at(cell) == rows.at(i).cells[cell], "a list text cell differs", line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    readAnyText(QString::fromStdString(input.ConsumeRandomLengthString(256)));
    entryRoundTrip(input);
    listText(input);
    return 0;
}

#include "persistence/clipboard_format.h"

#include "persistence/list_file_format.h"

#include <QRegularExpression>

namespace {
const QString entryPrefix = QStringLiteral("QLY:");
}

QString clipboardEntry(const ListRow &row)
{
    return entryPrefix + rowLine(row);
}

std::optional<QString> clipboardEntryPath(const QString &text)
{
    if (!text.startsWith(entryPrefix))
        return std::nullopt;
    const QStringList fields = text.split(QLatin1Char('|'));
    if (fields.size() < FileList::CellCount)
        return std::nullopt;
    return fields.at(FileList::FilepathCell);
}

QString clipboardEntries(const QList<ListRow> &rows)
{
    QStringList entries;
    entries.reserve(rows.size());
    for (const ListRow &row : rows)
        entries.append(clipboardEntry(row));
    return entries.join(QStringLiteral("\r\n"));
}

std::optional<QStringList> clipboardEntryPaths(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList paths;
    for (const QString &line : text.split(lineBreak, Qt::SkipEmptyParts)) {
        const std::optional<QString> path = clipboardEntryPath(line);
        if (!path)
            return std::nullopt;
        paths.append(*path);
    }
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

QString listClipboardText(const QList<ListRow> &rows)
{
    const QChar quote = QLatin1Char('"');
    QString text;
    text.reserve(rows.size() * 110);
    for (const ListRow &row : rows) {
        for (int cell = 0; cell < FileList::CellCount; ++cell) {
            if (cell > 0)
                text += QLatin1Char(',');
            // CSV: a quote inside a field is doubled.
            text += quote + QString(row.cells[cell]).replace(quote, QStringLiteral("\"\"")) + quote;
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

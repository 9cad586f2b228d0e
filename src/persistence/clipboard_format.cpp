#include "persistence/clipboard_format.h"

#include "persistence/list_file_format.h"


namespace {

const QString entryPrefix = QStringLiteral("QLY:");

// The path field of an entry line, or nothing when the line is no entry: no exact prefix, fewer
// than four fields, or longer than a list file's row can be (such a text was not written by us,
// and no view is handed a path of any length).
std::optional<QStringView> entryPath(QStringView line)
{
    if (!line.startsWith(entryPrefix) || line.size() - entryPrefix.size() > ListRowLineLimit)
        return std::nullopt;
    qsizetype from = entryPrefix.size();
    for (int field = 0; field < FileList::FilepathCell; ++field) {
        const qsizetype separator = line.indexOf(QLatin1Char('|'), from);
        if (separator < 0)
            return std::nullopt;
        from = separator + 1;
    }
    const qsizetype end = line.indexOf(QLatin1Char('|'), from);
    return line.sliced(from, (end < 0 ? line.size() : end) - from);
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

QString clipboardEntry(const ListRow &row)
{
    return entryPrefix + rowLine(row);
}

QString clipboardEntries(const QList<ListRow> &rows)
{
    QStringList entries;
    entries.reserve(rows.size());
    for (const ListRow &row : rows)
        entries.append(clipboardEntry(row));
    return entries.join(QStringLiteral("\r\n"));
}

std::optional<QStringList> clipboardEntryPaths(const QString &text, qsizetype limit)
{
    // Line by line in place: a text of any size is read without a copy of its lines.
    QStringList paths;
    bool anEntry = false;
    const QStringView whole(text);
    for (qsizetype from = 0; from < whole.size();) {
        qsizetype end = from;
        while (end < whole.size() && !isLineBreak(whole[end]))
            ++end;
        const QStringView line = whole.sliced(from, end - from);
        from = end + 1;
        if (line.isEmpty())
            continue;
        const std::optional<QStringView> path = entryPath(line);
        if (!path)
            return std::nullopt;
        anEntry = true;
        if (paths.size() < limit)
            paths.append(path->toString());
    }
    if (!anEntry)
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

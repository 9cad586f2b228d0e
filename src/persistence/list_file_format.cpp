#include "persistence/list_file_format.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QChar fieldSeparator = QLatin1Char('|');
const QString lineEnd = QStringLiteral("\r\n");

bool isStorableCell(const QString &cell)
{
    return !cell.contains(fieldSeparator) && !cell.contains(QLatin1Char('\r'))
           && !cell.contains(QLatin1Char('\n'));
}

// The file's lines without their ends; a final line end does not start another line.
QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

} // namespace

QString rowLine(const ListRow &row)
{
    QString line = row.cells[0];
    for (int cell = 1; cell < FileList::CellCount; ++cell)
        line += fieldSeparator + row.cells[cell];
    return line;
}

ListRow rowFromFields(const QStringList &fields)
{
    ListRow row;
    for (int cell = 0; cell < FileList::CellCount && cell < fields.size(); ++cell)
        row.cells[cell] = fields.at(cell);
    FileList::setValuesFromTexts(row);
    return row;
}

qsizetype firstUnstorableRow(const QList<ListRow> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        for (const QString &cell : rows.at(i).cells)
            if (!isStorableCell(cell))
                return i;
    return -1;
}

QByteArray listFileBytes(const QString &listType, const QList<ListRow> &rows)
{
    QString text;
    text.reserve(64 + rows.size() * 96);
    text += ListFileHeader + lineEnd;
    text += QLatin1Char('<') + listType + QLatin1Char('>') + lineEnd;
    for (const ListRow &row : rows)
        text += rowLine(row) + lineEnd;
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

ListFileContents readListFileBytes(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::System);
    const QStringList lines = splitLines(decoder.decode(bytes));
    ListFileContents contents;
    // A file that ends before its type line cannot say what list it holds.
    if (lines.size() < 2 || lines.at(0) != ListFileHeader) {
        contents.status = ListFileContents::Status::InvalidFile;
        return contents;
    }
    QString type = lines.at(1);
    type.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    if (type != QLatin1String("TEXT") && type != QLatin1String("WORD")) {
        contents.status = ListFileContents::Status::InvalidListType;
        return contents;
    }
    contents.status = ListFileContents::Status::Ok;
    contents.listType = type;
    contents.rows.reserve(lines.size() - 2);
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (!lines.at(i).isEmpty())
            contents.rows.append(rowFromFields(lines.at(i).split(fieldSeparator)));
    return contents;
}

#include "persistence/list_file_format.h"

#include "persistence/text_encoding.h"

#include <QBuffer>

#include <algorithm>

namespace {

const QChar fieldSeparator = QLatin1Char('|');
const QByteArray lineEnd = QByteArrayLiteral("\r\n");
const QByteArray utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isStorableCell(const QString &cell)
{
    return !cell.contains(fieldSeparator) && !cell.contains(QLatin1Char('\r'))
           && !cell.contains(QLatin1Char('\n'));
}

QByteArrayView withoutLineEnd(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The lines without their ends; a final line end does not start another line.
QList<QByteArrayView> splitLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        lines.append(withoutLineEnd(bytes.sliced(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// A line as UTF-8 when it is valid UTF-8, else as the 8-bit text older tools wrote.
QString decodeLine(QByteArrayView line, bool *eightBit = nullptr)
{
    const std::optional<QString> utf8 = decodeUtf8(line);
    if (eightBit)
        *eightBit = !utf8;
    return utf8 ? *utf8 : decodeWindows1252(line);
}

ListRow rowFromLine(QByteArrayView line)
{
    bool eightBit = false;
    ListRow row = rowFromFields(decodeLine(line, &eightBit).split(fieldSeparator));
    row.eightBitText = eightBit;
    return row;
}

QByteArray rowLineBytes(const ListRow &row)
{
    const QString line = rowLine(row);
    // 8-bit text goes back as it came, unless a changed cell cannot be written so, or the bytes
    // would now read back as different UTF-8 text; UTF-8 then keeps the text.
    if (row.eightBitText) {
        const std::optional<QByteArray> eightBit = encodeWindows1252(line);
        if (eightBit && !decodeUtf8(*eightBit))
            return *eightBit;
    }
    return line.toUtf8();
}

ListFileContents failed(ListFileContents::Status status)
{
    ListFileContents contents;
    contents.status = status;
    return contents;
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

bool isStorableRow(const ListRow &row)
{
    return std::all_of(row.cells.cbegin(), row.cells.cend(), isStorableCell);
}

qsizetype firstUnstorableRow(const QList<ListRow> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!isStorableRow(rows.at(i)))
            return i;
    return -1;
}

QByteArray listFileBytes(const QString &listType, const QList<ListRow> &rows)
{
    QByteArray bytes;
    bytes.reserve(64 + rows.size() * 96);
    bytes += ListFileHeader.toUtf8() + lineEnd;
    bytes += (QLatin1Char('<') + listType + QLatin1Char('>')).toUtf8() + lineEnd;
    for (const ListRow &row : rows)
        bytes += rowLineBytes(row) + lineEnd;
    return bytes;
}

ListFileContents readListFile(QIODevice &device)
{
    QByteArray header = device.readLine(ListFileHeaderLimit);
    if (header.startsWith(utf8ByteOrderMark))
        header.remove(0, utf8ByteOrderMark.size());
    if (!header.endsWith('\n') || withoutLineEnd(header) != ListFileHeader.toUtf8())
        return failed(ListFileContents::Status::InvalidFile);

    const QByteArray rest = device.readAll();
    const QList<QByteArrayView> lines = splitLines(rest);
    // A file that ends before its type line cannot say what list it holds.
    if (lines.isEmpty())
        return failed(ListFileContents::Status::InvalidFile);
    QString type = decodeLine(lines.at(0));
    type.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    if (type != QLatin1String("TEXT") && type != QLatin1String("WORD"))
        return failed(ListFileContents::Status::InvalidListType);

    ListFileContents contents;
    contents.status = ListFileContents::Status::Ok;
    contents.listType = type;
    contents.rows.reserve(lines.size() - 1);
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines.at(i).isEmpty())
            contents.rows.append(rowFromLine(lines.at(i)));
    return contents;
}

ListFileContents readListFileBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readListFile(buffer);
}

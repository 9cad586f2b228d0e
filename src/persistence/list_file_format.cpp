#include "persistence/list_file_format.h"

#include "persistence/text_encoding.h"

#include <QBuffer>
#include <QDir>

#include <algorithm>
#include <cstring>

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

// Counts the lines left on the device that are not empty, a block at a time: rows past the limit
// are counted, never built.
qsizetype countRowsLeft(QIODevice &device)
{
    char block[1 << 16];
    qsizetype rows = 0;
    qint64 lineLength = 0;
    char lastByte = 0;
    // A line is empty when nothing but its line end (LF, or CR LF) is in it.
    const auto endLine = [&] {
        if (lineLength > 1 || (lineLength == 1 && lastByte != '\r'))
            ++rows;
        lineLength = 0;
    };
    for (qint64 got = device.read(block, sizeof block); got > 0; got = device.read(block, sizeof block)) {
        for (qint64 at = 0; at < got;) {
            const auto *lineFeed = static_cast<const char *>(std::memchr(block + at, '\n', size_t(got - at)));
            const qint64 end = lineFeed ? lineFeed - block : got;
            if (end > at) {
                lineLength += end - at;
                lastByte = block[end - 1];
            }
            if (!lineFeed)
                break;
            endLine();
            at = end + 1;
        }
    }
    endLine();
    return rows;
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

ListFileContents readListFile(QIODevice &device, qsizetype rowLimit)
{
    QByteArray header = device.readLine(ListFileHeaderLimit);
    if (header.startsWith(utf8ByteOrderMark))
        header.remove(0, utf8ByteOrderMark.size());
    if (!header.endsWith('\n') || withoutLineEnd(header) != ListFileHeader.toUtf8())
        return failed(ListFileContents::Status::InvalidFile);

    // A file that ends before its type line cannot say what list it holds; a type line longer
    // than the header's limit holds no type.
    const QByteArray typeLine = device.readLine(ListFileHeaderLimit);
    if (typeLine.isEmpty())
        return failed(ListFileContents::Status::InvalidFile);
    QString type = decodeLine(withoutLineEnd(typeLine));
    type.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    if ((!typeLine.endsWith('\n') && !device.atEnd()) || (type != QLatin1String("TEXT") && type != QLatin1String("WORD")))
        return failed(ListFileContents::Status::InvalidListType);

    ListFileContents contents;
    contents.status = ListFileContents::Status::Ok;
    contents.listType = type;
    while (contents.rows.size() < rowLimit) {
        // Never empty for a line that is there: it holds at least its line end.
        const QByteArray line = device.readLine();
        if (line.isEmpty())
            break;
        if (const QByteArrayView text = withoutLineEnd(line); !text.isEmpty())
            contents.rows.append(rowFromLine(text));
    }
    contents.rowsInFile = contents.rows.size() + countRowsLeft(device);
    return contents;
}

ListFileContents readListFileBytes(const QByteArray &bytes, qsizetype rowLimit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readListFile(buffer, rowLimit);
}

void ResolveRelativePaths(QList<ListRow> &rows, const QString &listFolder)
{
    for (ListRow &row : rows) {
        QString &path = row.cells[FileList::FilepathCell];
        if (!path.isEmpty() && QDir::isRelativePath(path))
            path = listFolder + QLatin1Char('/') + path;
    }
}

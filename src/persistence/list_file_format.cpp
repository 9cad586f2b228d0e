#include "persistence/list_file_format.h"

#include "persistence/text_encoding.h"
#include "platform/whole_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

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

// What the rest of a list file holds beyond the rows built.
struct LinesLeft {
    qsizetype rows = 0;
    // The number of the first line longer than a row can be, or 0.
    qint64 longLine = 0;
};

// Counts the lines left on the device that are not empty, a block at a time: rows past the limit
// are counted, never built. Stops at the first line longer than a row can be; lineNumber is the
// number of the next line.
LinesLeft countRowsLeft(QIODevice &device, qint64 lineNumber)
{
    char block[1 << 16];
    LinesLeft left;
    qint64 lineLength = 0;
    char lastByte = 0;
    // A line is empty when nothing but its line end (LF, or CR LF) is in it.
    const auto endLine = [&] {
        if (lineLength > 1 || (lineLength == 1 && lastByte != '\r'))
            ++left.rows;
        if (lineLength - (lastByte == '\r' ? 1 : 0) > ListRowLineLimit)
            left.longLine = lineNumber;
        lineLength = 0;
        ++lineNumber;
    };
    for (qint64 got = device.read(block, sizeof block); got > 0; got = device.read(block, sizeof block)) {
        for (qint64 at = 0; at < got;) {
            const auto *lineFeed = static_cast<const char *>(std::memchr(block + at, '\n', size_t(got - at)));
            const qint64 end = lineFeed ? lineFeed - block : got;
            if (end > at) {
                lineLength += end - at;
                lastByte = block[end - 1];
            }
            // Longer than a row and its CR: no need to find where it ends.
            if (lineLength > ListRowLineLimit + 1) {
                left.longLine = lineNumber;
                return left;
            }
            if (!lineFeed)
                break;
            endLine();
            if (left.longLine)
                return left;
            at = end + 1;
        }
    }
    endLine();
    return left;
}

// The first four fields of a row line: fields after them are ignored, so they are never split
// off (a line of nothing but "|" would make a field of each).
QStringList rowFields(const QString &line)
{
    QStringList fields;
    qsizetype from = 0;
    while (fields.size() < FileList::CellCount) {
        const qsizetype separator = line.indexOf(fieldSeparator, from);
        fields.append(line.mid(from, separator < 0 ? -1 : separator - from));
        if (separator < 0)
            break;
        from = separator + 1;
    }
    return fields;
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
    ListRow row = rowFromFields(rowFields(decodeLine(line, &eightBit)));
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

ListFileContents lineTooLong(qint64 lineNumber)
{
    ListFileContents contents = failed(ListFileContents::Status::LineTooLong);
    contents.longLine = lineNumber;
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

QByteArray rowPathBytes(const ListRow &row)
{
    if (row.eightBitText)
        if (const std::optional<QByteArray> eightBit = encodeWindows1252(row.path()))
            return *eightBit;
    return QFile::encodeName(row.path());
}

bool isStorableRow(const ListRow &row)
{
    return std::all_of(row.cells.cbegin(), row.cells.cend(), isStorableCell)
        && rowLineBytes(row).size() <= ListRowLineLimit;
}

qsizetype firstUnstorableRow(const QList<ListRow> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!isStorableRow(rows.at(i)))
            return i;
    return -1;
}

QByteArray listFileBytes(ListType listType, const QList<ListRow> &rows)
{
    QByteArray bytes;
    bytes.reserve(64 + rows.size() * 96);
    bytes += ListFileHeader.toUtf8() + lineEnd;
    bytes += (QLatin1Char('<') + ListTypeText(listType) + QLatin1Char('>')).toUtf8() + lineEnd;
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
    const std::optional<ListType> listType = ListTypeFromText(type);
    if ((!typeLine.endsWith('\n') && !device.atEnd()) || !listType)
        return failed(ListFileContents::Status::InvalidListType);

    ListFileContents contents;
    contents.status = ListFileContents::Status::Ok;
    contents.listType = *listType;
    qint64 lineNumber = 3;
    // Room for a whole row and its CR LF (readLine keeps a byte of its size for a NUL): a line
    // that does not end within it is too long. One buffer serves every line.
    QByteArray buffer(ListRowLineLimit + 3, Qt::Uninitialized);
    for (; contents.rows.size() < rowLimit; ++lineNumber) {
        const qint64 length = device.readLine(buffer.data(), buffer.size());
        if (length <= 0)
            break;
        const QByteArrayView line(buffer.constData(), length);
        const QByteArrayView text = withoutLineEnd(line);
        if (text.size() > ListRowLineLimit || (!line.endsWith('\n') && !device.atEnd()))
            return lineTooLong(lineNumber);
        if (!text.isEmpty())
            contents.rows.append(rowFromLine(text));
    }
    const LinesLeft left = countRowsLeft(device, lineNumber);
    if (left.longLine)
        return lineTooLong(left.longLine);
    contents.rowsInFile = contents.rows.size() + left.rows;
    return contents;
}

ListFileContents readListFileBytes(const QByteArray &bytes, qsizetype rowLimit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readListFile(buffer, rowLimit);
}

ListFileContents readListFileAt(const QString &path, qsizetype rowLimit)
{
    QFile file;
    if (const QString reason = OpenRegularFileForReading(file, path); !reason.isEmpty()) {
        ListFileContents contents = failed(ListFileContents::Status::Unreadable);
        contents.reason = reason;
        return contents;
    }
    ListFileContents contents = readListFile(file, rowLimit);
    ResolveRelativePaths(contents.rows, QFileInfo(path).absolutePath());
    return contents;
}

QString listFileRefusal(const QString &path, const ListFileContents &contents)
{
    switch (contents.status) {
    case ListFileContents::Status::Ok:
        break;
    case ListFileContents::Status::InvalidFile:
        return QStringLiteral("Unable to open; Invalid File!");
    case ListFileContents::Status::InvalidListType:
        return QStringLiteral("Unable to open; Invalid List Type!");
    case ListFileContents::Status::LineTooLong:
        return QStringLiteral("Unable to open; line %1 of \"%2\" is longer than a row can be (%3 KiB).")
            .arg(contents.longLine)
            .arg(path)
            .arg(ListRowLineLimit / 1024);
    case ListFileContents::Status::Unreadable:
        return QStringLiteral("Unable to open; \"%1\" cannot be read: %2").arg(path, contents.reason);
    }
    return {};
}

void ResolveRelativePaths(QList<ListRow> &rows, const QString &listFolder)
{
    for (ListRow &row : rows) {
        QString &path = row.cells[FileList::FilepathCell];
        // Not QDir::isRelativePath, which takes ":name" for a path into the program's own resources.
        if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')))
            path = listFolder + QLatin1Char('/') + path;
    }
}

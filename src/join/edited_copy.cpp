#include "join/edited_copy.h"

#include "join/empty_document_notice.h"
#include "platform/files/kernel_copy.h"
#include "platform/files/source_file.h"

#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 roundHalfToEven(double value)
{
    return qint64(std::nearbyint(value));
}

// Writes all the bytes, also when the system takes them in parts: a short write is tried again,
// so that a failure ends with the system's reason in copy.errorString().
bool writeAll(QFile &copy, const char *bytes, qint64 size)
{
    while (size > 0) {
        const qint64 written = copy.write(bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

// Receives the source's lines as they are read and writes the kept ones to the copy. Kept lines
// go straight into the output buffer; the last lines the end count may still strip stay at the
// buffer's end, unwritten, until later lines or the line count settle them.
class EditedCopyWriter {
public:
    EditedCopyWriter(QFile &copy, const StripCounts &counts, qsizetype blockSize)
        : m_copy(copy)
        , m_counts(counts)
        , m_firstKept(roundHalfToEven(counts.first + 1))
        , m_holdBack(size_t(std::ceil(counts.last)))
        , m_blockSize(size_t(blockSize))
    {
        m_pending.reserve(m_blockSize * 2);
    }

    void lineBytes(const char *bytes, size_t size)
    {
        if (!m_inLine)
            beginLine();
        if (m_mode == Mode::Skip)
            return;
        m_pending.append(bytes, size);
        flushWhenFull();
    }

    // A line ended by LF alone keeps it; one ended by CR or CR LF is written with CR LF.
    void lineEnd(bool lineFeedAlone)
    {
        if (!m_sawLineEnd)
            m_firstEndIsLineFeed = lineFeedAlone;
        m_sawLineEnd = true;
        if (!m_inLine)
            beginLine();
        m_inLine = false;
        if (m_mode == Mode::Skip)
            return;
        m_pending.append(lineFeedAlone ? "\n" : "\r\n");
        if (m_mode == Mode::Direct)
            ++m_written;
        else
            holdLine(m_lineStart);
        flushWhenFull();
    }

    // Settles the held lines now that the line count is known; false on a write error.
    // A last line without a line end, and the notice, end as the file's first line does (CR LF
    // when it has none).
    bool finish(const QByteArray &emptyNotice)
    {
        if (m_inLine)
            lineEnd(m_firstEndIsLineFeed);
        const qint64 lastKept = roundHalfToEven(double(m_lines) - m_counts.last);
        const qint64 firstHeld = m_lines - qint64(m_held) + 1;
        const size_t keptOfHeld = size_t(std::clamp<qint64>(lastKept - firstHeld + 1, 0, qint64(m_held)));
        if (keptOfHeld < m_held)
            m_pending.resize(heldStart(keptOfHeld));
        m_written += qint64(keptOfHeld);
        m_held = 0;
        if (m_written == 0)
            m_pending.append(emptyNotice.constData(), size_t(emptyNotice.size())).append(m_firstEndIsLineFeed ? "\n" : "\r\n");
        return flush(m_pending.size());
    }

    bool writeFailed() const { return m_writeFailed; }

private:
    // What happens to the line being read: left out, kept at once, or held back until the line
    // count shows whether the end count strips it.
    enum class Mode { Skip, Direct, Hold };

    void beginLine()
    {
        ++m_lines;
        m_inLine = true;
        m_lineStart = m_pending.size();
        m_mode = m_lines < m_firstKept ? Mode::Skip : m_holdBack == 0 ? Mode::Direct : Mode::Hold;
    }

    size_t heldStart(size_t index) const { return m_heldStarts[(m_heldFirst + index) % m_heldStarts.size()]; }

    void holdLine(size_t start)
    {
        if (m_held < m_holdBack) {
            if (m_heldStarts.size() == m_held)
                m_heldStarts.push_back(0);
            m_heldStarts[(m_heldFirst + m_held) % m_heldStarts.size()] = start;
            ++m_held;
            return;
        }
        // The oldest held line is now far enough from the end to be kept for sure.
        m_heldStarts[m_heldFirst] = start;
        m_heldFirst = (m_heldFirst + 1) % m_heldStarts.size();
        ++m_written;
    }

    // Where the bytes that may still be stripped begin.
    size_t unsettledFrom() const
    {
        if (m_held > 0)
            return heldStart(0);
        return m_inLine && m_mode == Mode::Hold ? m_lineStart : m_pending.size();
    }

    void flushWhenFull()
    {
        if (const size_t settled = unsettledFrom(); settled >= m_blockSize)
            flush(settled);
    }

    // Writes the first `settled` bytes and moves the rest to the front.
    bool flush(size_t settled)
    {
        if (settled > 0 && !m_writeFailed)
            m_writeFailed = !writeAll(m_copy, m_pending.data(), qint64(settled));
        m_pending.erase(0, settled);
        for (size_t &start : m_heldStarts)
            start -= std::min(start, settled);
        m_lineStart -= std::min(m_lineStart, settled);
        return !m_writeFailed;
    }

    QFile &m_copy;
    const StripCounts m_counts;
    const qint64 m_firstKept;
    const size_t m_holdBack;
    const size_t m_blockSize;
    qint64 m_lines = 0;
    qint64 m_written = 0;
    bool m_inLine = false;
    bool m_sawLineEnd = false;
    bool m_firstEndIsLineFeed = false;
    Mode m_mode = Mode::Skip;
    std::string m_pending;
    // Where the line being read begins in m_pending.
    size_t m_lineStart = 0;
    // Where each of the m_held held lines begins in m_pending, oldest at m_heldFirst.
    std::vector<size_t> m_heldStarts;
    size_t m_heldFirst = 0;
    size_t m_held = 0;
    bool m_writeFailed = false;
};

// Splits the bytes it is fed into lines for the writer: CR LF, CR or LF ends a line, also when CR
// LF is split between two blocks.
class LineSplitter {
public:
    explicit LineSplitter(EditedCopyWriter &writer)
        : m_writer(writer)
    {
    }

    // False once the writer has failed, so that reading can stop.
    bool feed(const char *position, size_t size)
    {
        const char *const end = position + size;
        if (m_afterCarriageReturn && position < end && *position == '\n')
            ++position;
        m_afterCarriageReturn = false;
        // Most text has no CR at all: it is looked for once per block, not at every byte.
        const char *carriageReturn = nullptr;
        while (position < end) {
            if (carriageReturn < position)
                carriageReturn = find(position, end, '\r');
            const char *const found = find(position, carriageReturn, '\n');
            if (found > position)
                m_writer.lineBytes(position, size_t(found - position));
            if (found == end)
                break;
            m_writer.lineEnd(*found == '\n');
            position = found + 1;
            if (*found == '\n')
                continue;
            if (position == end)
                m_afterCarriageReturn = true;
            else if (*position == '\n')
                ++position;
        }
        return !m_writer.writeFailed();
    }

private:
    // The first c in [from, end), or end.
    static const char *find(const char *from, const char *end, char c)
    {
        const void *const found = std::memchr(from, c, size_t(end - from));
        return found ? static_cast<const char *>(found) : end;
    }

    EditedCopyWriter &m_writer;
    bool m_afterCarriageReturn = false;
};

// A byte-order mark and the code units of the text it announces.
struct TextMark {
    QByteArray bytes;
    const char *name = "";
    int unitSize = 1;
    bool bigEndian = false;
};

constexpr qsizetype longestMark = 4;

// The mark the head of a file starts with; no bytes when none. The UTF-32 LE mark begins with the
// UTF-16 LE one, so the longer marks are tried first.
TextMark markAtStart(const char *head, qint64 size)
{
    static const TextMark marks[] = {
        {QByteArray("\x00\x00\xFE\xFF", 4), "UTF-32 BE", 4, true},
        {QByteArray("\xFF\xFE\x00\x00", 4), "UTF-32 LE", 4, false},
        {QByteArray("\xEF\xBB\xBF", 3), "UTF-8", 1, false},
        {QByteArray("\xFF\xFE", 2), "UTF-16 LE", 2, false},
        {QByteArray("\xFE\xFF", 2), "UTF-16 BE", 2, true},
    };
    const QByteArrayView start(head, size);
    for (const TextMark &mark : marks)
        if (start.startsWith(mark.bytes))
            return mark;
    return {};
}

// The first bytes of a source, as many as the longest mark, and the mark they start with.
struct SourceHead {
    char bytes[longestMark] = {};
    qint64 size = 0;
    TextMark mark;
};

// Nothing on a read error. A slow source may hand the head over in pieces: gather it before
// telling.
std::optional<SourceHead> readHead(QFile &source)
{
    SourceHead head;
    while (head.size < longestMark) {
        const qint64 got = source.read(head.bytes + head.size, longestMark - head.size);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        head.size += got;
    }
    head.mark = markAtStart(head.bytes, head.size);
    return head;
}

// A UTF-8 mark always goes; a UTF-16 or UTF-32 one only when the first joined file starts with
// the same mark, so that the output stays one text in one encoding.
qint64 droppedMarkSize(const CopyEdits &edits, const TextMark &mark)
{
    const bool dropped = edits.removeByteOrderMark && !mark.bytes.isEmpty()
        && (mark.unitSize == 1 || mark.bytes == edits.firstFileMark);
    return dropped ? mark.bytes.size() : 0;
}

// Hands the source's bytes after the head's first `skipped` to consume(bytes, size) block by
// block; stops early when consume returns false. False on a read error.
template <typename Consume>
bool readBlocks(QFile &source, qsizetype blockSize, const SourceHead &head, qint64 skipped, Consume consume)
{
    if (head.size > skipped && !consume(head.bytes + skipped, size_t(head.size - skipped)))
        return true;
    // Not zeroed: every byte used is read first.
    const std::unique_ptr<char[]> block(new char[size_t(blockSize)]);
    for (;;) {
        const qint64 got = source.read(block.get(), blockSize);
        if (got < 0)
            return false;
        if (got == 0 || !consume(block.get(), size_t(got)))
            return true;
    }
}

// The code units of text in one encoding: one byte, or two or four in the mark's byte order.
class CodeUnits {
public:
    explicit CodeUnits(const TextMark &mark)
        : m_size(mark.unitSize)
        , m_bigEndian(mark.bigEndian)
    {
    }

    int size() const { return m_size; }

    char32_t value(const char *bytes) const
    {
        char32_t value = 0;
        for (int i = 0; i < m_size; ++i)
            value |= char32_t(static_cast<unsigned char>(bytes[i])) << (8 * (m_bigEndian ? m_size - 1 - i : i));
        return value;
    }

    QByteArray encoded(QByteArrayView ascii) const
    {
        QByteArray units;
        for (const char c : ascii)
            for (int i = 0; i < m_size; ++i)
                units += (m_bigEndian ? i == m_size - 1 : i == 0) ? c : '\0';
        return units;
    }

private:
    int m_size;
    bool m_bigEndian;
};

// Copies the bytes it is fed unchanged and, when asked, adds a final line break at the end: the
// file's first line end (CR LF, LF or CR) or CR LF, in the file's code units.
class PlainCopyWriter {
public:
    // keptMarkSize: the size of the mark the fed bytes start with (none when it was dropped).
    PlainCopyWriter(QFile &copy, bool ensureFinalLineBreak, const TextMark &mark, qint64 keptMarkSize)
        : m_copy(copy)
        , m_ensureFinalLineBreak(ensureFinalLineBreak)
        , m_units(mark)
        , m_keptMarkSize(keptMarkSize)
    {
    }

    bool feed(const char *bytes, size_t size)
    {
        if (size == 0)
            return true;
        if (m_ensureFinalLineBreak)
            watch(bytes, size);
        m_writeFailed = m_writeFailed || !writeAll(m_copy, bytes, qint64(size));
        return !m_writeFailed;
    }

    // Once the first line end is known, only the last code unit still matters.
    bool needsEveryByte() const { return m_ensureFinalLineBreak && m_firstLineEnd.isEmpty(); }

    bool writeFailed() const { return m_writeFailed; }

    // Takes note of bytes that went into the copy without passing through here; tail holds their
    // last bytes, at least a code unit's worth when there are that many.
    void copiedElsewhere(qint64 size, const QByteArray &tail)
    {
        m_size += size;
        m_tail = (m_tail + tail).right(longestMark);
    }

    bool finish()
    {
        if (m_ensureFinalLineBreak && needsFinalLineBreak()) {
            const QByteArray lineEnd = m_firstLineEnd.isEmpty() ? m_units.encoded("\r\n") : m_firstLineEnd;
            m_writeFailed = m_writeFailed || !writeAll(m_copy, lineEnd.constData(), lineEnd.size());
        }
        return !m_writeFailed;
    }

private:
    void watch(const char *bytes, size_t size)
    {
        m_size += qint64(size);
        const qsizetype last = qsizetype(std::min<size_t>(size, longestMark));
        m_tail = (m_tail + QByteArray(bytes + size - size_t(last), last)).right(longestMark);
        if (m_firstLineEnd.isEmpty())
            findFirstLineEnd(bytes, size);
    }

    // Only until the first line end is known: usually within the first line. Code units may be
    // split between blocks, and so may CR LF.
    void findFirstLineEnd(const char *bytes, size_t size)
    {
        for (size_t i = 0; i < size && m_firstLineEnd.isEmpty(); ++i) {
            m_unit[m_unitFilled++] = bytes[i];
            if (m_unitFilled < m_units.size())
                continue;
            m_unitFilled = 0;
            const char32_t unit = m_units.value(m_unit);
            if (m_carriageReturnBefore)
                m_firstLineEnd = m_units.encoded(unit == '\n' ? "\r\n" : "\r");
            else if (unit == '\n')
                m_firstLineEnd = m_units.encoded("\n");
            m_carriageReturnBefore = unit == '\r';
        }
    }

    // A text that is nothing but a mark stays as it is, and so does one whose size is not a
    // whole number of code units: no break added to it could be read.
    bool needsFinalLineBreak() const
    {
        if (m_size == m_keptMarkSize || m_size % m_units.size() != 0)
            return false;
        const char32_t last = m_units.value(m_tail.constData() + m_tail.size() - m_units.size());
        return last != '\r' && last != '\n';
    }

    QFile &m_copy;
    const bool m_ensureFinalLineBreak;
    const CodeUnits m_units;
    const qint64 m_keptMarkSize;
    qint64 m_size = 0;
    // The last bytes fed or copied, a whole code unit at least.
    QByteArray m_tail;
    QByteArray m_firstLineEnd;
    // The code unit being gathered, and whether the last whole one was a CR.
    char m_unit[longestMark] = {};
    int m_unitFilled = 0;
    bool m_carriageReturnBefore = false;
    bool m_writeFailed = false;
};

bool isRegularFile(int descriptor)
{
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
}

// Lets the kernel move the rest of the source to the end of the copy, and tells the writer about
// it; returns what failed.
QString copyRestInKernel(QFile &source, QFile &copy, PlainCopyWriter &writer)
{
    const int from = source.handle();
    const off_t start = ::lseek(from, 0, SEEK_CUR);
    std::string error;
    if (start < 0 || !copyRest(from, copy.handle(), error))
        return QStringLiteral("\"%1\" cannot be copied to \"%2\": %3")
            .arg(source.fileName(), copy.fileName(), QString::fromLocal8Bit(error.c_str()));
    const off_t end = ::lseek(from, 0, SEEK_CUR);
    QByteArray tail(qsizetype(std::min<off_t>(end - start, longestMark)), '\0');
    if (!tail.isEmpty() && ::pread(from, tail.data(), size_t(tail.size()), end - tail.size()) != tail.size())
        return QStringLiteral("\"%1\" cannot be read: %2").arg(source.fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    writer.copiedElsewhere(qint64(end - start), tail);
    // Later writes go through the QFile, which must know where the copy now ends.
    if (!copy.seek(copy.size()))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(copy.fileName(), copy.errorString());
    return {};
}

// The copy without strips: the bytes pass through the writer until it has seen what it needs
// (the first line end); the kernel moves the rest of a regular file.
QString writePlainCopy(QFile &source, QFile &copy, const CopyEdits &edits, const SourceHead &head, qsizetype blockSize)
{
    const qint64 dropped = droppedMarkSize(edits, head.mark);
    PlainCopyWriter writer(copy, edits.ensureFinalLineBreak, head.mark, head.mark.bytes.size() - dropped);
    const bool kernelMayCopy = isRegularFile(source.handle()) && isRegularFile(copy.handle());
    const bool read = readBlocks(source, blockSize, head, dropped, [&](const char *bytes, size_t size) {
        return writer.feed(bytes, size) && (!kernelMayCopy || writer.needsEveryByte());
    });
    if (!read)
        return QStringLiteral("\"%1\" cannot be read: %2").arg(source.fileName(), source.errorString());
    if (kernelMayCopy && !writer.writeFailed() && !writer.needsEveryByte())
        if (const QString failure = copyRestInKernel(source, copy, writer); !failure.isEmpty())
            return failure;
    if (!writer.finish())
        return QStringLiteral("\"%1\" cannot be written: %2").arg(copy.fileName(), copy.errorString());
    return {};
}

QByteArray emptyNotice(const QString &fileName)
{
    QStringEncoder encoder(QStringEncoder::System);
    return encoder.encode(EmptyDocumentNotice(fileName));
}

// Opens a file to be copied as the join reads its files (OpenSourceFile): the checks are made on
// what was opened. Why not, or an empty text.
QString openSource(QFile &file, const QString &path)
{
    const SourceOpening opening = OpenSourceFile(QFile::encodeName(path).toStdString());
    if (opening.fd < 0)
        return QString::fromStdString(opening.reason);
    if (!file.open(opening.fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(opening.fd);
        return file.errorString();
    }
    return {};
}

} // namespace

QByteArray ByteOrderMarkOf(const QString &path)
{
    QFile file;
    if (!openSource(file, path).isEmpty())
        return {};
    const std::optional<SourceHead> head = readHead(file);
    return head ? head->mark.bytes : QByteArray();
}

QString WriteEditedCopy(const QString &source, const QString &target, const CopyEdits &edits,
                        const QString &fileName, qsizetype blockSize)
{
    QFile input;
    if (const QString reason = openSource(input, source); !reason.isEmpty())
        return QStringLiteral("\"%1\" cannot be read: %2").arg(source, reason);
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(target, copy.errorString());
    const std::optional<SourceHead> head = readHead(input);
    if (!head)
        return QStringLiteral("\"%1\" cannot be read: %2").arg(source, input.errorString());

    if (!edits.lines || (head->mark.unitSize > 1 && edits.lines->first == 0 && edits.lines->last == 0)) {
        if (const QString failure = writePlainCopy(input, copy, edits, *head, blockSize); !failure.isEmpty())
            return failure;
    } else if (head->mark.unitSize > 1) {
        return QStringLiteral("lines cannot be stripped off \"%1\": it is %2 text.").arg(source, QLatin1String(head->mark.name));
    } else {
        // Every kept line ends with a line end here, so a final line break is never missing.
        EditedCopyWriter writer(copy, *edits.lines, blockSize);
        LineSplitter splitter(writer);
        if (!readBlocks(input, blockSize, *head, droppedMarkSize(edits, head->mark),
                        [&splitter](const char *bytes, size_t size) { return splitter.feed(bytes, size); }))
            return QStringLiteral("\"%1\" cannot be read: %2").arg(source, input.errorString());
        if (!writer.finish(emptyNotice(fileName)))
            return QStringLiteral("\"%1\" cannot be written: %2").arg(target, copy.errorString());
    }
    if (!copy.flush())
        return QStringLiteral("\"%1\" cannot be written: %2").arg(target, copy.errorString());
    copy.close();
    if (copy.error() != QFileDevice::NoError)
        return QStringLiteral("\"%1\" cannot be written: %2").arg(target, copy.errorString());
    return {};
}

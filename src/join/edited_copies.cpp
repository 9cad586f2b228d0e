#include "join/edited_copies.h"

#include "filelist/list_window.h"
#include "join/join_options.h"
#include "join/interpreter/kernel_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond any file's line count, and still exact as a double and as a qint64.
constexpr double countLimit = 1e15;

qint64 roundHalfToEven(double value)
{
    return qint64(std::nearbyint(value));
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

    void lineEnd()
    {
        if (!m_inLine)
            beginLine();
        m_inLine = false;
        if (m_mode == Mode::Skip)
            return;
        m_pending.append("\r\n");
        if (m_mode == Mode::Direct)
            ++m_written;
        else
            holdLine(m_lineStart);
        flushWhenFull();
    }

    // Settles the held lines now that the line count is known; false on a write error.
    bool finish(const QByteArray &emptyNotice)
    {
        if (m_inLine)
            lineEnd();
        const qint64 lastKept = roundHalfToEven(double(m_lines) - m_counts.last);
        const qint64 firstHeld = m_lines - qint64(m_held) + 1;
        const size_t keptOfHeld = size_t(std::clamp<qint64>(lastKept - firstHeld + 1, 0, qint64(m_held)));
        if (keptOfHeld < m_held)
            m_pending.resize(heldStart(keptOfHeld));
        m_written += qint64(keptOfHeld);
        m_held = 0;
        if (m_written == 0)
            m_pending.append(emptyNotice.constData(), size_t(emptyNotice.size())).append("\r\n");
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
            m_writeFailed = m_copy.write(m_pending.data(), qint64(settled)) != qint64(settled);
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

// Splits the bytes it is fed into lines for the writer: CR or CR LF ends a line, also when the
// pair is split between two blocks.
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
        while (position < end) {
            const auto *carriageReturn = static_cast<const char *>(std::memchr(position, '\r', size_t(end - position)));
            if (!carriageReturn) {
                m_writer.lineBytes(position, size_t(end - position));
                break;
            }
            if (carriageReturn > position)
                m_writer.lineBytes(position, size_t(carriageReturn - position));
            m_writer.lineEnd();
            position = carriageReturn + 1;
            if (position == end)
                m_afterCarriageReturn = true;
            else if (*position == '\n')
                ++position;
        }
        return !m_writer.writeFailed();
    }

private:
    EditedCopyWriter &m_writer;
    bool m_afterCarriageReturn = false;
};

constexpr char byteOrderMark[] = {'\xEF', '\xBB', '\xBF'};
constexpr qint64 byteOrderMarkSize = qint64(sizeof byteOrderMark);

bool isByteOrderMark(const char *bytes, qint64 size)
{
    return size == byteOrderMarkSize && std::memcmp(bytes, byteOrderMark, sizeof byteOrderMark) == 0;
}

// Hands the source's bytes to consume(bytes, size) block by block, leaving out a leading
// byte-order mark when dropMark is set; stops early when consume returns false. False on a read
// error.
template <typename Consume>
bool readBlocks(QFile &source, qsizetype blockSize, bool dropMark, Consume consume)
{
    // Not zeroed: every byte used is read first. Room for a whole mark even with tiny blocks.
    const size_t capacity = size_t(std::max<qsizetype>(blockSize, byteOrderMarkSize));
    const std::unique_ptr<char[]> block(new char[capacity]);
    // A slow source may hand the mark over in pieces: gather its length before telling.
    qint64 head = 0;
    while (head < byteOrderMarkSize) {
        const qint64 got = source.read(block.get() + head, byteOrderMarkSize - head);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        head += got;
    }
    const qint64 skipped = dropMark && isByteOrderMark(block.get(), head) ? head : 0;
    if (head > skipped && !consume(block.get() + skipped, size_t(head - skipped)))
        return true;
    for (;;) {
        const qint64 got = source.read(block.get(), blockSize);
        if (got < 0)
            return false;
        if (got == 0 || !consume(block.get(), size_t(got)))
            return true;
    }
}

// Copies the bytes it is fed unchanged and, when asked, adds a final line break at the end.
class PlainCopyWriter {
public:
    PlainCopyWriter(QFile &copy, bool ensureFinalLineBreak)
        : m_copy(copy)
        , m_ensureFinalLineBreak(ensureFinalLineBreak)
    {
    }

    bool feed(const char *bytes, size_t size)
    {
        if (size == 0)
            return true;
        if (m_ensureFinalLineBreak)
            watch(bytes, size);
        m_writeFailed = m_writeFailed || m_copy.write(bytes, qint64(size)) != qint64(size);
        return !m_writeFailed;
    }

    // Once the first line end and the first bytes are known, only the last byte still matters.
    bool needsEveryByte() const
    {
        return m_ensureFinalLineBreak && (m_firstLineEnd.isEmpty() || m_size < byteOrderMarkSize);
    }

    bool writeFailed() const { return m_writeFailed; }

    // Takes note of bytes that went into the copy without passing through here.
    void copiedElsewhere(qint64 size, char lastByte)
    {
        m_size += size;
        m_lastByte = lastByte;
    }

    bool finish()
    {
        if (m_ensureFinalLineBreak && needsFinalLineBreak()) {
            const QByteArray lineEnd = m_firstLineEnd.isEmpty() ? QByteArrayLiteral("\r\n") : m_firstLineEnd;
            m_writeFailed = m_writeFailed || m_copy.write(lineEnd) != lineEnd.size();
        }
        return !m_writeFailed;
    }

private:
    void watch(const char *bytes, size_t size)
    {
        for (size_t i = 0; m_size + qint64(i) < byteOrderMarkSize && i < size; ++i)
            m_head[m_size + qint64(i)] = bytes[i];
        m_size += qint64(size);
        m_lastByte = bytes[size - 1];
        if (m_firstLineEnd.isEmpty())
            findFirstLineEnd(bytes, size);
    }

    // Only until the first line end is known: usually within the first line.
    void findFirstLineEnd(const char *bytes, size_t size)
    {
        if (m_carriageReturnAtEnd) {
            m_firstLineEnd = bytes[0] == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
            return;
        }
        const char *const end = bytes + size;
        const char *found = std::find_if(bytes, end, [](char c) { return c == '\r' || c == '\n'; });
        if (found == end)
            return;
        if (*found == '\n')
            m_firstLineEnd = QByteArrayLiteral("\n");
        else if (found + 1 == end)
            m_carriageReturnAtEnd = true;
        else
            m_firstLineEnd = found[1] == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }

    bool needsFinalLineBreak() const
    {
        const bool textless = m_size == 0 || isByteOrderMark(m_head, m_size);
        return !textless && m_lastByte != '\r' && m_lastByte != '\n';
    }

    QFile &m_copy;
    const bool m_ensureFinalLineBreak;
    // The first bytes, enough to tell a file that holds nothing but a mark.
    char m_head[byteOrderMarkSize] = {};
    qint64 m_size = 0;
    char m_lastByte = 0;
    QByteArray m_firstLineEnd;
    // The last byte seen so far is a CR, possibly the first half of CR LF.
    bool m_carriageReturnAtEnd = false;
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
    char lastByte = 0;
    if (end > start && ::pread(from, &lastByte, 1, end - 1) != 1)
        return QStringLiteral("\"%1\" cannot be read: %2").arg(source.fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    if (end > start)
        writer.copiedElsewhere(qint64(end - start), lastByte);
    // Later writes go through the QFile, which must know where the copy now ends.
    if (!copy.seek(copy.size()))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(copy.fileName(), copy.errorString());
    return {};
}

// The copy without strips: the bytes pass through the writer until it has seen what it needs
// (the first line end, the first bytes); the kernel moves the rest of a regular file.
QString writePlainCopy(QFile &source, QFile &copy, const CopyEdits &edits, qsizetype blockSize)
{
    PlainCopyWriter writer(copy, edits.ensureFinalLineBreak);
    const bool kernelMayCopy = isRegularFile(source.handle()) && isRegularFile(copy.handle());
    const bool read = readBlocks(source, blockSize, edits.removeByteOrderMark, [&](const char *bytes, size_t size) {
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
    return encoder.encode(QStringLiteral("Document \"%1\" is empty. Too many lines were stripped off!").arg(fileName));
}

QString countFailure(const QString &optionName, const QString &text)
{
    return QStringLiteral("%1: \"%2\" is not a number").arg(optionName, text);
}

// The counts for row r, or what is wrong with them.
std::optional<StripCounts> stripCountsForRow(const EditingOptions &options, int row, QString &failure)
{
    StripCounts counts;
    if (options.skipFirstFile && row == 1)
        return counts;
    if (options.stripFirstLines) {
        const std::optional<double> first = ParseStripCount(options.stripFirstLinesValue);
        if (!first) {
            failure = countFailure(QStringLiteral("Strip off first lines"), options.stripFirstLinesValue);
            return std::nullopt;
        }
        counts.first = *first;
    }
    if (options.stripLastLines) {
        const std::optional<double> last = ParseStripCount(options.stripLastLinesValue);
        if (!last) {
            failure = countFailure(QStringLiteral("Strip off last lines"), options.stripLastLinesValue);
            return std::nullopt;
        }
        counts.last = *last;
    }
    return counts;
}

// Creates path as a new, empty file: a file or link already at that name is never written
// through. Returns what failed.
QString createNewFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString());
    return {};
}

// Makes the copy of row r as a new file of the join's copies folder and records it in the plan;
// returns what failed.
QString makeCopyOfRow(const FileList &list, int row, const EditingOptions &options, JoinPlan &plan)
{
    if (!list.isValidPosition(row))
        return QStringLiteral("row %1 is no longer in the list").arg(row);
    QString failure;
    const std::optional<CopyEdits> edits = CopyEditsForRow(options, row, failure);
    if (!edits)
        return failure;
    const QString copyPath = plan.copyPath(row);
    if (const QString failed = createNewFile(copyPath); !failed.isEmpty())
        return failed;
    plan.sources << copyPath;
    return WriteEditedCopy(list.cell(row, FileList::FilepathCell), copyPath, *edits,
                           list.cell(row, FileList::FilenameCell));
}

// Makes the insert file's copy when it needs one and puts it in the plan as the insert file;
// returns what failed.
QString makeInsertCopy(const EditingOptions &options, JoinPlan &plan)
{
    const std::optional<CopyEdits> edits = CopyEditsForInsertFile(options);
    if (!edits || !plan.insertFile)
        return {};
    const QString insertFile = *plan.insertFile;
    const QString copyPath = plan.insertCopyPath();
    if (const QString failed = createNewFile(copyPath); !failed.isEmpty())
        return failed;
    plan.insertFile = copyPath;
    return WriteEditedCopy(insertFile, copyPath, *edits, QFileInfo(insertFile).fileName());
}

} // namespace

bool EditedCopiesNeeded(const EditingOptions &options)
{
    return options.stripFirstLines || options.stripLastLines || options.ensureFinalLineBreak
        || options.removeByteOrderMarks;
}

std::optional<CopyEdits> CopyEditsForRow(const EditingOptions &options, int row, QString &failure)
{
    CopyEdits edits;
    edits.ensureFinalLineBreak = options.ensureFinalLineBreak;
    // The first file's mark stays, so the output still starts with one.
    edits.removeByteOrderMark = options.removeByteOrderMarks && row > 1;
    if (options.stripFirstLines || options.stripLastLines) {
        edits.lines = stripCountsForRow(options, row, failure);
        if (!edits.lines)
            return std::nullopt;
    }
    return edits;
}

std::optional<CopyEdits> CopyEditsForInsertFile(const EditingOptions &options)
{
    if (!options.insertBetweenFiles || !(options.ensureFinalLineBreak || options.removeByteOrderMarks))
        return std::nullopt;
    CopyEdits edits;
    edits.ensureFinalLineBreak = options.ensureFinalLineBreak;
    edits.removeByteOrderMark = options.removeByteOrderMarks;
    return edits;
}

std::optional<double> ParseStripCount(const QString &text)
{
    bool ok = false;
    const double count = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || std::isnan(count))
        return std::nullopt;
    return std::clamp(count, 0.0, countLimit);
}

QString WriteEditedCopy(const QString &source, const QString &target, const CopyEdits &edits,
                        const QString &fileName, qsizetype blockSize)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QStringLiteral("\"%1\" cannot be read: %2").arg(source, input.errorString());
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(target, copy.errorString());

    if (!edits.lines) {
        if (const QString failure = writePlainCopy(input, copy, edits, blockSize); !failure.isEmpty())
            return failure;
    } else {
        // Every kept line ends with CR LF here, so a final line break is never missing.
        EditedCopyWriter writer(copy, *edits.lines, blockSize);
        LineSplitter splitter(writer);
        if (!readBlocks(input, blockSize, edits.removeByteOrderMark,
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

JoinPlan MakeEditedCopies(const FileList &list, JoinPlan plan, const EditingOptionsSource &readOptions,
                          EditedCopiesProgress &progress, QString *failure)
{
    const int rows = list.count();
    plan.sources.clear();
    plan.madeCopies = true;
    QString failed;
    if (!QDir().mkdir(plan.copiesFolder()))
        failed = QStringLiteral("the folder \"%1\" cannot be created").arg(plan.copiesFolder());
    for (int row = 1; row <= rows && failed.isEmpty(); ++row) {
        if (!progress.copying(row, rows))
            failed = QStringLiteral("the join was cancelled");
        else
            failed = makeCopyOfRow(list, row, readOptions(), plan);
    }
    if (failed.isEmpty())
        failed = makeInsertCopy(readOptions(), plan);
    progress.copiesDone();

    if (!failed.isEmpty()) {
        for (const QString &copy : std::as_const(plan.sources))
            QFile::remove(copy);
        QFile::remove(plan.insertCopyPath());
        QDir().rmdir(plan.copiesFolder());
        plan.sources.clear();
        plan.madeCopies = false;
    }
    if (failure)
        *failure = failed;
    return plan;
}

bool WindowCopiesDisplay::copying(int row, int rows)
{
    if (row == 1) {
        m_window.setActivityText(QStringLiteral("Editing Files..."));
        m_window.showProgress(rows);
    }
    m_window.setProgressValue(row);
    QCoreApplication::processEvents();
    return true;
}

void WindowCopiesDisplay::copiesDone()
{
    m_window.setActivityText(QString());
    m_window.hideProgress();
}

JoinPlan MakeEditedCopies(ListWindow &window, JoinPlan plan, QString *failure)
{
    WindowCopiesDisplay display(window);
    return MakeEditedCopies(window.fileList(), std::move(plan), JoinEditingOptions, display, failure);
}

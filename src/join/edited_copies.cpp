#include "join/edited_copies.h"

#include "app/main_window.h"
#include "join/join_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProgressBar>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// Feeds the source's bytes to the writer as lines: CR or CR LF ends a line.
bool readLines(QFile &source, EditedCopyWriter &writer, qsizetype blockSize)
{
    // Not zeroed: every byte used is read first.
    const std::unique_ptr<char[]> block(new char[size_t(blockSize)]);
    bool afterCarriageReturn = false;
    for (;;) {
        const qint64 got = source.read(block.get(), blockSize);
        if (got < 0)
            return false;
        if (got == 0 || writer.writeFailed())
            return true;
        const char *position = block.get();
        const char *const end = position + got;
        if (afterCarriageReturn && *position == '\n')
            ++position;
        afterCarriageReturn = false;
        while (position < end) {
            const auto *carriageReturn = static_cast<const char *>(std::memchr(position, '\r', size_t(end - position)));
            if (!carriageReturn) {
                writer.lineBytes(position, size_t(end - position));
                break;
            }
            if (carriageReturn > position)
                writer.lineBytes(position, size_t(carriageReturn - position));
            writer.lineEnd();
            position = carriageReturn + 1;
            if (position == end)
                afterCarriageReturn = true;
            else if (*position == '\n')
                ++position;
        }
    }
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

// Makes the copy of row r as a new file of the join's copies folder and records it in the plan;
// returns what failed.
QString makeCopyOfRow(const FileList &list, int row, JoinPlan &plan)
{
    if (!list.isValidPosition(row))
        return QStringLiteral("row %1 is no longer in the list").arg(row);
    QString failure;
    const std::optional<StripCounts> counts = stripCountsForRow(JoinEditingOptions(), row, failure);
    if (!counts)
        return failure;
    const QString copyPath = plan.copyPath(row);
    // Made new first: a file or link already at that name is never written through.
    QFile copy(copyPath);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(copyPath, copy.errorString());
    copy.close();
    plan.sources << copyPath;
    return WriteEditedCopy(list.cell(row, FileList::FilepathCell), copyPath, *counts,
                           list.cell(row, FileList::FilenameCell));
}

} // namespace

std::optional<double> ParseStripCount(const QString &text)
{
    bool ok = false;
    const double count = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || std::isnan(count))
        return std::nullopt;
    return std::clamp(count, 0.0, countLimit);
}

QString WriteEditedCopy(const QString &source, const QString &target, const StripCounts &counts,
                        const QString &fileName, qsizetype blockSize)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QStringLiteral("\"%1\" cannot be read: %2").arg(source, input.errorString());
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(target, copy.errorString());

    EditedCopyWriter writer(copy, counts, blockSize);
    if (!readLines(input, writer, blockSize))
        return QStringLiteral("\"%1\" cannot be read: %2").arg(source, input.errorString());
    if (!writer.finish(emptyNotice(fileName)) || !copy.flush())
        return QStringLiteral("\"%1\" cannot be written: %2").arg(target, copy.errorString());
    copy.close();
    if (copy.error() != QFileDevice::NoError)
        return QStringLiteral("\"%1\" cannot be written: %2").arg(target, copy.errorString());
    return {};
}

JoinPlan MakeEditedCopies(MainWindow &mainWindow, JoinPlan plan, QString *failure)
{
    const FileList &list = mainWindow.fileList();
    QProgressBar *progress = mainWindow.addFilesProgressBar();
    const int rows = list.count();
    mainWindow.setActivityText(QStringLiteral("Editing Files..."));
    progress->setMaximum(rows);
    progress->show();

    plan.sources.clear();
    plan.madeCopies = true;
    QString failed;
    if (!QDir().mkdir(plan.copiesFolder()))
        failed = QStringLiteral("the folder \"%1\" cannot be created").arg(plan.copiesFolder());
    for (int row = 1; row <= rows && failed.isEmpty(); ++row) {
        progress->setValue(row);
        QCoreApplication::processEvents();
        failed = makeCopyOfRow(list, row, plan);
    }

    mainWindow.setActivityText(QString());
    progress->hide();
    if (!failed.isEmpty()) {
        for (const QString &copy : std::as_const(plan.sources))
            QFile::remove(copy);
        QDir().rmdir(plan.copiesFolder());
        plan.sources.clear();
        plan.madeCopies = false;
    }
    if (failure)
        *failure = failed;
    return plan;
}

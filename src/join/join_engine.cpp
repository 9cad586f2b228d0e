#include "join/join_engine.h"

#include "filelist/file_list.h"
#include "filelist/path_bytes.h"
#include "filelist/word_documents.h"
#include "join/copy_edits.h"
#include "join/edited_copies.h"
#include "join/join_paths.h"
#include "join/join_script.h"
#include "join/word_join.h"
#include "persistence/list_file_format.h"
#include "platform/platform.h"
#include "platform/private_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/files/new_output.h"
#include "platform/files/source_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

const QString unableToJoin = QStringLiteral("Unable to join; ");
const QString outputIsASource = QStringLiteral("the output file is one of the files to be joined!");

// How a cancelled interpreter may take to end before it is killed, and how long the join then
// waits for it.
constexpr int terminateGraceMs = 1000;
constexpr int killWaitMs = 10000;
// How long an interpreter that has removed its marker may take to exit.
constexpr int endWaitMs = 5000;
constexpr int pollIntervalMs = 10;

// Same file after following links: the same device and inode.
bool sameFile(const QString &a, const QString &b)
{
    struct stat infoA {};
    struct stat infoB {};
    return ::stat(QFile::encodeName(a).constData(), &infoA) == 0 && ::stat(QFile::encodeName(b).constData(), &infoB) == 0
        && infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

QStringList listedPaths(const FileList &list)
{
    QStringList paths;
    for (const ListRow &row : list.rows())
        paths << row.path();
    return paths;
}

// The word processor would save over a document it reads, and a Cancel would then delete it.
bool wordJoinOutputIsASource(const FileList &list, const EditingOptions &options, const QString &outputPath)
{
    QStringList sources = listedPaths(list);
    if (options.insertBetweenFiles)
        sources << options.insertBetweenFilesValue;
    return std::any_of(sources.cbegin(), sources.cend(),
                       [&outputPath](const QString &source) { return sameFile(source, outputPath); });
}

// Looks at the source as the join will read it, to refuse up front what the join would not read.
SourceOpening checkSource(const QString &path)
{
    return CheckSourceFile(QFile::encodeName(path).toStdString());
}

// A path for a message: as it is on disk, escaped.
QString shownPath(const QString &path)
{
    return EscapedPath(QFile::encodeName(path));
}

// What looking at the listed files (and the insert file) as the join reads them found: the first
// one that is no file to join (a pipe or a device would block or never end) or a link another
// user planted, and the rows that cannot be read, each named by its path as it is on disk (a row
// read from a list file as 8-bit text names bytes that differ from its decoded text); whether one
// of them is the output, and each row's size. Each is looked at once; pipes, devices and planted
// links are never opened for reading.
struct SourceChecks {
    QString kindRefusal;
    QStringList unreadableRows;
    bool outputIsASource = false;
    QList<qint64> rowSizes;
    // The rows that are word-processor documents by their bytes, when they were looked for.
    QStringList documents;
};

// The file at path after following links, as stat tells.
std::optional<struct stat> statOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

bool isFile(const std::optional<struct stat> &file, const struct stat &info)
{
    return file && file->st_dev == info.st_dev && file->st_ino == info.st_ino;
}

// What looking at one row found: as checkSource looks, and whether its bytes make it a
// word-processor document (when they were looked into).
struct RowLook {
    SourceOpening opening;
    bool document = false;
};

// Looks at a row as checkSource does and, with lookForDocuments, into its bytes for a
// word-processor document, in the same opening where the path is the bytes the row names.
// Touches nothing shared: rows are looked at on two threads.
RowLook lookAtRow(const ListRow &row, bool lookForDocuments)
{
    RowLook look;
    const QByteArray path = QFile::encodeName(row.path());
    const QByteArray named = row.eightBitText ? rowPathBytes(row) : path;
    if (!lookForDocuments || named != path) {
        look.document = lookForDocuments && IsWordDocumentByContent(named).value_or(false);
        look.opening = CheckSourceFile(path.toStdString());
        return look;
    }
    look.opening = CheckSourceFile(path.toStdString(), [&look](int fd, const struct stat &info) {
        look.document = IsWordDocumentInOpenFile(fd, qint64(info.st_size)).value_or(false);
    });
    return look;
}

// From this many rows on, the rows are looked at on two threads: the calls made for each file
// are what a long list waits for, and each thread's share is long enough to pay for its start.
constexpr qsizetype rowsLookedAtOnTwoThreads = 256;

std::vector<RowLook> lookAtRows(const QList<ListRow> &rows, bool lookForDocuments)
{
    std::vector<RowLook> looks(size_t(rows.size()));
    const auto lookAt = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            looks[size_t(k)] = lookAtRow(rows.at(k), lookForDocuments);
    };
    const qsizetype half = rows.size() >= rowsLookedAtOnTwoThreads ? rows.size() / 2 : rows.size();
    std::thread secondHalf;
    if (half < rows.size())
        secondHalf = std::thread(lookAt, half, rows.size());
    lookAt(0, half);
    if (secondHalf.joinable())
        secondHalf.join();
    return looks;
}

SourceChecks checkSources(const FileList &list, const EditingOptions &options, const QString &outputPath = {},
                          bool lookForDocuments = false)
{
    SourceChecks checks;
    const std::optional<struct stat> output = outputPath.isEmpty() ? std::nullopt : statOf(outputPath);
    const auto note = [&checks, &output](const QString &path, const SourceOpening &opening) {
        if (checks.kindRefusal.isEmpty()
            && (opening.problem == SourceProblem::NotAFile || opening.problem == SourceProblem::PlantedLink))
            checks.kindRefusal = QStringLiteral("\"%1\" cannot be joined: %2.")
                                     .arg(shownPath(path), QString::fromStdString(opening.reason));
        // What could not be looked at is looked up once more, as a link is followed.
        if (output && !checks.outputIsASource)
            checks.outputIsASource = opening.problem == SourceProblem::None ? isFile(output, opening.info)
                                                                           : isFile(statOf(path), *output);
    };
    checks.rowSizes.reserve(list.count());
    const std::vector<RowLook> looks = lookAtRows(list.rows(), lookForDocuments);
    for (qsizetype k = 0; k < list.count(); ++k) {
        const ListRow &row = list.rows().at(k);
        const SourceOpening &opening = looks[size_t(k)].opening;
        if (looks[size_t(k)].document)
            checks.documents << EscapedPath(rowPathBytes(row));
        note(row.path(), opening);
        if (opening.problem == SourceProblem::Unreadable)
            checks.unreadableRows << EscapedPath(rowPathBytes(row));
        checks.rowSizes << qint64(opening.info.st_size);
    }
    if (options.insertBetweenFiles && !options.insertBetweenFilesValue.isEmpty())
        note(options.insertBetweenFilesValue, checkSource(options.insertBetweenFilesValue));
    return checks;
}

QString unreadableReason(const QStringList &paths)
{
    return QStringLiteral("these files cannot be read:\r") + PathLines(paths);
}

// Why the insert option cannot be followed, or an empty text.
QString insertFileRefusal(const EditingOptions &options)
{
    if (!options.insertBetweenFiles)
        return {};
    if (options.insertBetweenFilesValue.isEmpty())
        return QStringLiteral("the file to insert between files is not set.");
    if (checkSource(options.insertBetweenFilesValue).problem != SourceProblem::None)
        return QStringLiteral("the file to insert between files cannot be read: ") + shownPath(options.insertBetweenFilesValue);
    return {};
}

// Why a TEXT join of the listed files (with the insert file, when on) into outputPath would go
// wrong, or an empty text: the first copy would destroy an output that is also a source, a
// source that cannot be read would be left out without a word, and a path the script cannot
// carry would name another file. rowSizes receives each row's size as it was looked at.
QString textJoinRefusal(const FileList &list, const EditingOptions &options, const QString &outputPath,
                        QList<qint64> &rowSizes, const DocumentsRefusal &documentsRefusal)
{
    SourceChecks checks = checkSources(list, options, outputPath, bool(documentsRefusal));
    if (!checks.documents.isEmpty())
        return documentsRefusal(checks.documents);
    if (checks.outputIsASource)
        return outputIsASource;
    if (!checks.kindRefusal.isEmpty())
        return checks.kindRefusal;
    if (!checks.unreadableRows.isEmpty())
        return unreadableReason(checks.unreadableRows);
    if (const QString refusal = insertFileRefusal(options); !refusal.isEmpty())
        return refusal;
    for (const ListRow &row : list.rows())
        if (!ScriptCanCarry(row.path()))
            return QStringLiteral("the path \"%1\" cannot be written into the join script.").arg(row.path());
    for (const QString &path : {options.insertBetweenFiles ? options.insertBetweenFilesValue : QString(), outputPath})
        if (!path.isEmpty() && !ScriptCanCarry(path))
            return QStringLiteral("the path \"%1\" cannot be written into the join script.").arg(path);
    rowSizes = std::move(checks.rowSizes);
    return {};
}

QString privateFolderRefusal(const QString &why)
{
    return QStringLiteral("the private folder for temporary files cannot be created (%1).").arg(why);
}

// Why the output path names nothing a join can replace with a file, or an empty text: no file
// name in a folder ("dir/."), a folder, a pipe or a device, or the list's own file.
QString outputRefusal(const QString &outputPath, const QString &listFile)
{
    const QByteArray path = QFile::encodeName(outputPath);
    if (NewOutput::nameOf(path.toStdString()).empty())
        return QStringLiteral("the output \"%1\" names a folder, not a file.").arg(shownPath(outputPath));
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return QStringLiteral("the output \"%1\" cannot be replaced: %2.")
            .arg(shownPath(outputPath), QString::fromStdString(NotAFileReason(info.st_mode)));
    if (!listFile.isEmpty() && sameFile(listFile, outputPath))
        return QStringLiteral("the output file is the list's own file!");
    return {};
}

// The output's folder, opened once, in outputFolder; or why the join could not write its output
// there: tried with the kind of new file the join will write, dropped at once.
QString outputFolderRefusal(const QString &outputPath, Descriptor &outputFolder)
{
    const std::string path = QFile::encodeName(outputPath).toStdString();
    std::string error;
    outputFolder.reset(NewOutput::openFolder(path, error));
    if (outputFolder.get() >= 0 && NewOutput::create(outputFolder.get(), NewOutput::nameOf(path), error))
        return {};
    outputFolder.reset();
    return QStringLiteral("the folder \"%1\" cannot be written: %2.")
        .arg(shownPath(QFileInfo(outputPath).path()), QString::fromLocal8Bit(error));
}

// Why a WORD join cannot start, or an empty text; the output's folder opened in outputFolder.
QString wordJoinRefusal(const FileList &list, const EditingOptions &options, const QString &outputPath,
                        Descriptor &outputFolder)
{
    if (const QString refusal = outputRefusal(outputPath, list.ListPath()); !refusal.isEmpty())
        return refusal;
    if (wordJoinOutputIsASource(list, options, outputPath))
        return outputIsASource;
    // The word processor reports documents it cannot read; what it must never be given is refused here.
    if (const QString refusal = checkSources(list, options).kindRefusal; !refusal.isEmpty())
        return refusal;
    if (const QString refusal = outputFolderRefusal(outputPath, outputFolder); !refusal.isEmpty())
        return refusal;
    QString why;
    if (PrivateCacheFolder(&why).isEmpty())
        return privateFolderRefusal(why);
    return {};
}

// The join's own folder, or why there is none.
OwnedFolder makeJoinFolder(QString &refusal)
{
    QString why;
    OwnedFolder folder = OwnedFolder::createPrivate(QStringLiteral("join"), OwnedFolder::Lifetime::KeptUntilRemoved,
                                                    &why, OwnedFolder::removePartialOutput);
    if (folder.isNull())
        refusal = privateFolderRefusal(why);
    else if (!ScriptCanCarry(folder.path()))
        refusal = QStringLiteral("the path \"%1\" cannot be written into the join script.").arg(folder.path());
    return folder;
}

// Where each source of the plan ends in the output, the insert file counted before every source
// but the first. sizes, when it has one for each source, are their sizes as the check found them.
QList<qint64> sourceEnds(const JoinPlan &plan, const QList<qint64> &sizes)
{
    const qint64 insertSize = plan.insertFile ? QFileInfo(*plan.insertFile).size() : 0;
    const bool sized = sizes.size() == plan.sources.size();
    QList<qint64> ends;
    ends.reserve(plan.sources.size());
    qint64 end = 0;
    for (qsizetype k = 0; k < plan.sources.size(); ++k) {
        end += (ends.isEmpty() ? 0 : insertSize) + (sized ? sizes.at(k) : QFileInfo(plan.sources.at(k)).size());
        ends << end;
    }
    return ends;
}

// The first line of the interpreter's report, or an empty text.
QString firstReportedFailure(const QString &reportPath)
{
    QFile report(reportPath);
    if (!report.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(report.readLine()).trimmed();
}

} // namespace

JoinEngine::JoinEngine(const FileList &list, const QString &outputPath, EditingOptionsSource readOptions)
    : m_list(list)
    , m_outputPath(outputPath)
    , m_readOptions(std::move(readOptions))
    , m_textJoin(list.listType() == ListType::Text)
{
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &JoinEngine::pollOutput);
}

JoinEngine::~JoinEngine()
{
    if (m_interpreter)
        m_interpreter->disconnect(this);
    stopInterpreter(false);
    removeJoinFolder();
}

QString JoinEngine::listRefusal(const FileList &list)
{
    if (list.count() < 2)
        return QStringLiteral("Please, Add at least 2 files to your list.");
    return {};
}

QString JoinEngine::prepare(EditedCopiesProgress &copies)
{
    if (!m_textJoin) {
        const QString refusal = wordJoinRefusal(m_list, m_readOptions(), m_outputPath, m_outputFolder);
        return refusal.isEmpty() ? QString() : unableToJoin + refusal;
    }
    const QString refusal = prepareTextJoin(copies);
    if (refusal.isEmpty())
        return {};
    if (m_plan)
        m_plan->removeFolder();
    m_plan.reset();
    if (m_cancelRequested) {
        m_outcome = JoinOutcome::Cancelled;
        return {};
    }
    return unableToJoin + refusal;
}

// The plan of a TEXT join in its own folder, with its copies (when an editing option asks for
// them), its script and its marker folder; or why there is none.
QString JoinEngine::prepareTextJoin(EditedCopiesProgress &copies)
{
    const EditingOptions options = m_readOptions();
    JoinPlan plan;
    plan.sources = listedPaths(m_list);
    plan.outputPath = m_outputPath;
    if (options.insertBetweenFiles)
        plan.insertFile = options.insertBetweenFilesValue;
    QString refusal = outputRefusal(m_outputPath, m_list.ListPath());
    if (refusal.isEmpty())
        refusal = textJoinRefusal(m_list, options, m_outputPath, m_sourceSizes, m_documentsRefusal);
    // Fixed from here on: the copies, the script and the interpreter all come later.
    if (refusal.isEmpty())
        refusal = outputFolderRefusal(m_outputPath, m_outputFolder);
    if (!refusal.isEmpty())
        return refusal;
    plan.folder = makeJoinFolder(refusal);
    m_plan = std::move(plan);
    if (refusal.isEmpty() && EditedCopiesNeeded(options)) {
        m_plan = MakeEditedCopies(m_list, std::move(*m_plan), m_readOptions, copies, &refusal, m_sourceSizes);
        // The copies have sizes of their own.
        m_sourceSizes.clear();
    }
    if (refusal.isEmpty() && !WriteJoinScript(*m_plan))
        refusal = QStringLiteral("the join script \"%1\" cannot be written.").arg(m_plan->scriptPath());
    if (refusal.isEmpty() && !QDir().mkdir(m_plan->markerFolder()))
        refusal = QStringLiteral("the folder \"%1\" cannot be created.").arg(m_plan->markerFolder());
    m_markerFolder = m_plan->markerFolder();
    return refusal;
}

void JoinEngine::start(JoinObserver &observer)
{
    m_observer = &observer;
    if (m_outcome)
        observer.finished(*m_outcome);
    else if (m_textJoin)
        startTextJoin();
    else
        runWordJoin();
}

void JoinEngine::startTextJoin()
{
    if (m_plan) {
        m_sourceEnds = sourceEnds(*m_plan, m_sourceSizes);
        const QString folderFd = QString::number(m_outputFolder.get());
        m_interpreter = Platform::instance().startChildProcess(
            scriptInterpreterPath(),
            {QStringLiteral("--output-folder"), folderFd, QStringLiteral("--partial-record"), m_plan->partialRecordPath(),
             m_plan->scriptPath(), m_plan->reportPath(), m_plan->progressPath()},
            m_plan->folder.path(), {m_outputFolder.get()});
    }
    if (!m_interpreter) {
        finishTextJoin();
        return;
    }
    // An interpreter that ends without removing the marker (it failed, or was killed) ends the
    // join as well.
    connect(m_interpreter.get(), &QProcess::finished, this, [this] {
        if (!m_cancelRequested)
            finishTextJoin();
    });
    m_observer->progressed(textProgress(-1));
    m_poll.start();
}

void JoinEngine::runWordJoin()
{
    WordJoinRequest request;
    request.outputPath = m_outputPath;
    request.outputFolder = m_outputFolder.get();
    request.readOptions = m_readOptions;
    request.skipFailedDocuments = m_skipFailedDocuments;
    request.cancelled = [this] { return m_cancelRequested; };
    const WordJoinResult result = JoinWordList(m_list, request, *m_observer);
    m_failure = result.failure;
    m_leftOut = result.leftOut;
    finish(result.outcome);
}

void JoinEngine::pollOutput()
{
    if (!QFileInfo(m_markerFolder).isDir()) {
        finishTextJoin();
        return;
    }
    const qint64 length = copiedSoFar();
    if (length == m_lastOutputLength)
        return;
    m_lastOutputLength = length;
    m_observer->progressed(textProgress(length));
    removeCopiesPassed(length);
}

void JoinEngine::removeCopiesPassed(qint64 length)
{
    if (!m_plan || !m_plan->madeCopies)
        return;
    // A copy that bytes after it were counted past has been read and closed: removed now, on the
    // program's side while the interpreter copies on, its pages go at no cost to the end.
    while (m_copiesRemoved + 1 < m_sourceEnds.size() && m_sourceEnds.at(m_copiesRemoved) < length) {
        ++m_copiesRemoved;
        QFile::remove(m_plan->copyPath(int(m_copiesRemoved)));
    }
}

qint64 JoinEngine::copiedSoFar()
{
    if (!m_progress.isOpen()) {
        m_progress.setFileName(m_plan->progressPath());
        if (!m_progress.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return -1;
    }
    quint64 copied = 0;
    const bool read = ::pread(m_progress.handle(), &copied, sizeof copied, 0) == ssize_t(sizeof copied);
    return read && copied <= quint64(std::numeric_limits<qint64>::max()) ? qint64(copied) : -1;
}

JoinProgress JoinEngine::textProgress(qint64 length) const
{
    JoinProgress progress;
    progress.fileCount = int(m_sourceEnds.size());
    progress.filesDone = int(std::upper_bound(m_sourceEnds.cbegin(), m_sourceEnds.cend(), length) - m_sourceEnds.cbegin());
    progress.bytesWritten = length;
    progress.bytesExpected = m_sourceEnds.isEmpty() ? 0 : m_sourceEnds.constLast();
    return progress;
}

void JoinEngine::finishTextJoin()
{
    // Waiting for the interpreter below delivers its end, which leads here again.
    if (m_textEnding)
        return;
    m_textEnding = true;
    m_poll.stop();
    const QString failure = m_cancelRequested ? QString() : interpreterFailure();
    JoinOutcome outcome = JoinOutcome::Joined;
    if (m_cancelRequested) {
        outcome = JoinOutcome::Cancelled;
    } else if (!failure.isEmpty()) {
        // The interpreter puts the output in place only once every copy has succeeded: a
        // failed join has left the previous file (or none) under the output's name.
        outcome = JoinOutcome::Failed;
    } else {
        m_observer->progressed(textProgress(qMax<qint64>(0, copiedSoFar())));
    }
    removeJoinFolder();
    m_failure = failure;
    finish(outcome);
    if (!failure.isEmpty())
        tell(unableToJoin + failure);
}

QString JoinEngine::interpreterFailure()
{
    if (!m_interpreter)
        return QStringLiteral("the join script could not be started.");
    if (!m_interpreter->waitForFinished(endWaitMs) && m_interpreter->state() != QProcess::NotRunning) {
        stopInterpreter(false);
        return QStringLiteral("the join script did not end.");
    }
    if (m_interpreter->exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the join script stopped unexpectedly.");
    if (m_interpreter->exitCode() == 0 && !QFileInfo::exists(m_markerFolder))
        return {};
    const QString reported = firstReportedFailure(m_plan->reportPath());
    if (!reported.isEmpty())
        return reported;
    return QStringLiteral("the join script ended with exit code %1.").arg(m_interpreter->exitCode());
}

void JoinEngine::stopInterpreter(bool keepResponding)
{
    if (!m_interpreter || m_interpreter->state() == QProcess::NotRunning)
        return;
    m_interpreter->terminate();
    QElapsedTimer clock;
    clock.start();
    while (!m_interpreter->waitForFinished(20) && m_interpreter->state() != QProcess::NotRunning
           && clock.elapsed() < terminateGraceMs) {
        if (keepResponding)
            QCoreApplication::processEvents();
    }
    if (m_interpreter->state() != QProcess::NotRunning) {
        m_interpreter->kill();
        m_interpreter->waitForFinished(killWaitMs);
    }
}

void JoinEngine::removeJoinFolder()
{
    if (m_plan && !m_folderRemoved)
        m_plan->removeFolder();
    m_folderRemoved = true;
}

void JoinEngine::cancel()
{
    if (m_cancelRequested || m_outcome)
        return;
    m_cancelRequested = true;
    // Before the start the preparation sees the request; a WORD join sees it at its next step.
    if (!m_textJoin || !m_observer)
        return;
    m_poll.stop();
    // Stopped before its output took the output's name, the previous file stays as it was.
    stopInterpreter(true);
    finishTextJoin();
}

void JoinEngine::finish(JoinOutcome outcome)
{
    m_outcome = outcome;
    m_observer->finished(outcome);
}

void JoinEngine::tell(const QString &message) const
{
    Platform::instance().showMessage(m_messageOwner, message, MessageIcon::Exclamation);
}

#include "app/shell_join.h"

#include "filelist/file_list.h"
#include "filelist/size_text.h"
#include "join/documents_as_text.h"
#include "join/edited_copies.h"
#include "join/editing_options_summary.h"
#include "join/join_engine.h"
#include "join/join_progress.h"
#include "persistence/list_file.h"
#include "persistence/list_file_format.h"
#include "platform/console_platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// A closed terminal (SIGHUP) cancels as Ctrl+C and kill do.
constexpr int cancelSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr qint64 redrawIntervalMs = 100;
constexpr int clockTickMs = 1000;

// The signal handler only writes the signal's number into this pipe; the event loop reads it.
int signalWriteEnd = -1;

void forwardSignal(int number)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : cancelSignals)
        ::sigaction(number, &action, nullptr);
}

// While it lives, SIGINT, SIGTERM and SIGHUP cancel the join from the event loop; a second one ends the
// program at once, as it would without us.
class CancelOnSignals {
public:
    explicit CancelOnSignals(std::function<void()> cancel) : m_cancel(std::move(cancel))
    {
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        signalWriteEnd = m_pipe[1];
        m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { received(); });
        setHandler(forwardSignal);
    }

    ~CancelOnSignals()
    {
        setHandler(SIG_DFL);
        m_notifier.reset();
        signalWriteEnd = -1;
        for (const int end : m_pipe)
            if (end >= 0)
                ::close(end);
    }

    CancelOnSignals(const CancelOnSignals &) = delete;
    CancelOnSignals &operator=(const CancelOnSignals &) = delete;

    // The signal that cancelled the join, or 0.
    int signalNumber() const { return m_signal; }

private:
    void received()
    {
        unsigned char byte = 0;
        if (::read(m_pipe[0], &byte, 1) != 1 || m_signal != 0)
            return;
        m_signal = byte;
        setHandler(SIG_DFL);
        m_cancel();
    }

    std::function<void()> m_cancel;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_signal = 0;
};

void writeError(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// The join as a person at a terminal sees it: one line on standard error, redrawn in place, then
// a summary. Shows nothing when not shown (not a terminal, or quiet); asks the event loop to
// stop when the join has finished.
class TerminalReport : public JoinObserver, public EditedCopiesProgress {
public:
    TerminalReport(const JoinEngine &engine, bool shown) : m_engine(engine), m_shown(shown)
    {
        m_clock.start();
        m_tick.setInterval(clockTickMs);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { draw(true); });
        if (m_shown)
            m_tick.start();
    }

    bool copying(int row, int rows) override
    {
        m_activity = QStringLiteral("Editing files: %1 of %2").arg(row).arg(rows);
        draw(row == 1);
        // A cancel by a signal is read here, between two copies.
        QCoreApplication::processEvents();
        return !m_engine.cancelRequested();
    }

    void copiesDone() override { m_activity.clear(); }

    void progressed(const JoinProgress &progress) override
    {
        // A failed join draws no more progress: its reason comes next.
        if (progress.failed) {
            stop();
            return;
        }
        m_progress = progress;
        m_activity.clear();
        draw(false);
    }

    void finished(JoinOutcome) override
    {
        stop();
        QCoreApplication::quit();
    }

    // Removes the progress line, so that a message or the summary starts on a clean line.
    void clearLine()
    {
        if (m_lineShown)
            writeError(QStringLiteral("\r\033[K"));
        m_lineShown = false;
    }

    // optionsText: the editing options that applied, in words; empty when none did.
    void summarise(JoinOutcome outcome, const QString &outputPath, const QStringList &leftOut, const QString &optionsText)
    {
        // Told even when quiet or not at a terminal: the output lacks these documents.
        if (outcome == JoinOutcome::Joined && !leftOut.isEmpty())
            writeError(QStringLiteral("Left out, as the word processor broke on them:\n  %1\n")
                           .arg(leftOut.join(QStringLiteral("\n  "))));
        if (!m_shown)
            return;
        clearLine();
        const QString elapsed = elapsedTimeText(m_clock.elapsed() / 1000);
        const QString options = optionsText.isEmpty() ? QString() : QStringLiteral(" Options: %1.").arg(optionsText);
        if (outcome == JoinOutcome::Joined)
            writeError(QStringLiteral("Joined %1 files into %2: %3 in %4.%5\n")
                           .arg(m_progress.fileCount - leftOut.size())
                           .arg(outputPath, ReadableSizeText(QFileInfo(outputPath).size()), elapsed, options));
        else if (outcome == JoinOutcome::Cancelled)
            writeError(QStringLiteral("Cancelled after %1; no output was left.\n").arg(elapsed));
    }

private:
    void stop()
    {
        m_tick.stop();
        clearLine();
        m_stopped = true;
    }

    void draw(bool now)
    {
        if (!m_shown || m_stopped || (!now && m_sinceDraw.isValid() && !m_sinceDraw.hasExpired(redrawIntervalMs)))
            return;
        m_sinceDraw.start();
        writeError(QLatin1Char('\r') + line() + QStringLiteral("\033[K"));
        m_lineShown = true;
    }

    QString line() const
    {
        const QString elapsed = elapsedTimeText(m_clock.elapsed() / 1000);
        if (!m_activity.isEmpty())
            return m_activity + QStringLiteral("  ") + elapsed;
        QString text = QStringLiteral("%1 of %2 files  %3%")
                           .arg(m_progress.filesDone)
                           .arg(m_progress.fileCount)
                           .arg(percentDone());
        if (m_progress.bytesWritten >= 0)
            text += QStringLiteral("  %1 written").arg(ReadableSizeText(m_progress.bytesWritten));
        return text + QStringLiteral("  ") + elapsed;
    }

    int percentDone() const
    {
        if (m_progress.bytesExpected > 0)
            return int(qBound<qint64>(0, m_progress.bytesWritten, m_progress.bytesExpected) * 100 / m_progress.bytesExpected);
        return m_progress.fileCount > 0 ? m_progress.filesDone * 100 / m_progress.fileCount : 0;
    }

    const JoinEngine &m_engine;
    const bool m_shown;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceDraw;
    QTimer m_tick;
    QString m_activity;
    JoinProgress m_progress;
    bool m_lineShown = false;
    bool m_stopped = false;
};

int exitStatus(JoinOutcome outcome, int cancellingSignal)
{
    switch (outcome) {
    case JoinOutcome::Joined: return ShellJoinExit::Joined;
    case JoinOutcome::Failed: break;
    case JoinOutcome::Cancelled: return cancellingSignal ? 128 + cancellingSignal : ShellJoinExit::Failed;
    }
    return ShellJoinExit::Failed;
}

} // namespace

int RunShellJoin(const ShellJoinRequest &request, const WordApplicationFactory &startWordProcessor)
{
    ConsolePlatform platform(startWordProcessor);
    const auto refuse = [&platform](const QString &message) {
        platform.showMessage(nullptr, message, MessageIcon::Exclamation, MessageButtons::Ok);
        return ShellJoinExit::Failed;
    };
    // Nothing shows the list: it keeps every row of the file, never cut short. Its file is the
    // list file, which the join refuses to write its output over.
    FileList list;
    if (const ListFileLoad load = LoadListRows(list, request.listFile, NoRowLimit); !load.refusal.isEmpty())
        return refuse(load.refusal);
    if (const QString refusal = JoinEngine::listRefusal(list); !refusal.isEmpty())
        return refuse(refusal);
    const EditingOptions options = request.editingSettings ? StoredEditingOptions() : request.options;
    JoinEngine engine(list, request.outputPath, [options] { return options; });
    // Documents in a TEXT list are found as its files are checked; with --as-text they are joined
    // like any file and no file is looked into.
    if (!request.asText && list.listType() == ListType::Text)
        engine.setDocumentsRefusal([](const QStringList &documents) {
            return DocumentsAsTextWarning(documents)
                + QStringLiteral(" Make it a WORD list, or give --as-text to join their bytes as they are.");
        });
    // No one to ask at a terminal: the command line says.
    engine.setSkipFailedDocuments(request.skipFailed);
    TerminalReport report(engine, !request.quiet && ::isatty(STDERR_FILENO));
    platform.setBeforeMessage([&report] { report.clearLine(); });
    CancelOnSignals cancelOnSignals([&engine] { engine.cancel(); });

    if (const QString refusal = engine.prepare(report); !refusal.isEmpty())
        return refuse(refusal);
    engine.start(report);
    if (!engine.hasFinished())
        QCoreApplication::exec();
    const JoinOutcome outcome = engine.outcome().value_or(JoinOutcome::Failed);
    report.summarise(outcome, request.outputPath, engine.leftOut(), EditingOptionsSummary(options, list.listType()));
    return exitStatus(outcome, cancelOnSignals.signalNumber());
}

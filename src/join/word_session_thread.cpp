/*
 * Runs a word processor session on a dedicated QThread so the calling thread keeps handling events
 * while each request is in hand. The caller posts jobs to a mutex-guarded queue that the thread
 * drains in order. Each job's Reply is shared by both threads; the thread fills it in, then wakes
 * the caller's event dispatcher. The caller spins processEvents until the reply is done or a
 * cancel makes it abort the session. The session is made, used and destroyed on the thread; only
 * abort() touches it from the caller, under the mutex.
 */
#include "join/word_session_thread.h"

#include "platform/io_priority.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <optional>
#include <mutex>

namespace {

// Returned whenever a request is refused or cut short by a cancel, so callers see
// WordErrorNumber::Cancelled.
const WordError cancelledError{WordErrorNumber::Cancelled, QStringLiteral("Cancelled by the user.")};
// Returned by a request that reaches the thread while no session was made, for example after the
// factory gave nullptr.
const WordError notRunning{WordErrorNumber::Automation, QStringLiteral("The word processor is not running.")};
// How long a cancelled join lets the session end by itself before it is aborted.
constexpr int politeEndMs = 500;

} // namespace

// What the thread hands back for one job.
struct WordSessionThread::Reply {
    // Written by the thread after error, and read by the caller without the mutex; the atomic
    // store makes error visible once done reads true.
    std::atomic<bool> done{false};
    WordError error;
};

struct WordSessionThread::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    // Sticky: once set, any session adopted later is aborted as soon as it is stored.
    bool aborted = false;
    // Made, used and destroyed on the thread; abort() reaches it under the mutex.
    std::unique_ptr<WordApplication> session;

    // Holds the lock while storing, so an abort() on the caller thread either sees the session or
    // has already set aborted.
    void adopt(std::unique_ptr<WordApplication> made)
    {
        const std::lock_guard lock(mutex);
        session = std::move(made);
        // An abort that came while the session was being made ends it before it starts.
        if (aborted)
            session->abort();
    }

    void abort()
    {
        const std::lock_guard lock(mutex);
        aborted = true;
        if (session)
            session->abort();
    }

    // The thread's loop. A stop request does not drop queued jobs: it breaks only once the queue
    // is empty, so a quit posted before stopping still runs.
    void serve()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty())
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Run outside the lock, so abort() and post() never wait for a slow request.
            job();
        }
        std::unique_ptr<WordApplication> ending;
        {
            const std::lock_guard lock(mutex);
            // Taken out under the lock so abort() cannot reach a session being destroyed;
            // destroyed outside it so abort() does not block on a long shutdown.
            ending = std::move(session);
        }
        ending.reset();
    }
};

WordSessionThread::WordSessionThread(Factory factory, std::function<bool()> cancelled)
    : m_shared(std::make_shared<Shared>())
    , m_factory(std::move(factory))
    , m_cancelled(std::move(cancelled))
    , m_callerEvents(QThread::currentThread()->eventDispatcher())
{
    // A QThread, not a bare thread: the session may start processes, which need its event dispatcher.
    m_thread = QThread::create([shared = m_shared] { shared->serve(); });
    m_thread->start();
}

WordSessionThread::~WordSessionThread()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    // The thread finishes any jobs still queued, then destroys the session, before wait() returns.
    m_shared->wake.notify_one();
    // Short: the session has quit or been aborted, so no request is left to take long.
    m_thread->wait();
    delete m_thread;
}

WordError WordSessionThread::runAndWait(std::function<WordError()> job, bool politeAfterCancel)
{
    return waitFor(post(std::move(job)), politeAfterCancel);
}

std::shared_ptr<WordSessionThread::Reply> WordSessionThread::post(std::function<WordError()> job)
{
    auto reply = std::make_shared<Reply>();
    {
        const std::lock_guard lock(m_shared->mutex);
        // The reply is captured by value, so it outlives a caller that already returned after a
        // cancel.
        m_shared->jobs.push_back([job = std::move(job), reply, events = m_callerEvents] {
            reply->error = job();
            reply->done.store(true);
            events->wakeUp();
        });
    }
    m_shared->wake.notify_one();
    return reply;
}

WordError WordSessionThread::waitFor(const std::shared_ptr<Reply> &reply, bool politeAfterCancel)
{
    std::optional<QDeadlineTimer> graceEnd;
    QTimer graceTimer;
    while (!reply->done.load()) {
        if (m_cancelled()) {
            // Not polite: abort at once. Polite: a cancel seen at t=0 sets a 500 ms grace; a quit
            // done by t=300 returns its own error, otherwise the timer's wake at t=500 finds the
            // grace expired and aborts.
            if (!politeAfterCancel || (graceEnd && graceEnd->hasExpired())) {
                abort();
                return cancelledError;
            }
            if (!graceEnd) {
                graceEnd = QDeadlineTimer(politeEndMs);
                // Wakes the wait below when the grace is over and nothing else happens.
                graceTimer.start(politeEndMs);
            }
        }
        // Blocks until an event arrives; the job's wakeUp or the grace timer ends the wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return reply->error;
}

WordError WordSessionThread::ask(Request request)
{
    // Refused without posting, so no job queues behind an aborted or cancelled session.
    if (m_aborted || m_cancelled())
        return cancelledError;
    return runAndWait(
        [shared = m_shared, request = std::move(request)] {
            return shared->session ? request(*shared->session) : notRunning;
        },
        false);
}

template <typename T>
WordResult<T> WordSessionThread::askFor(std::function<WordResult<T>(WordApplication &session)> request)
{
    // Shared with the thread, which may still write it after a cancel left the wait.
    auto result = std::make_shared<WordResult<T>>();
    // The thread's own error decides; on failure the default T is returned, as the shared result
    // may be unset or still being written.
    const WordError error = ask([result, request = std::move(request)](WordApplication &session) {
        *result = request(session);
        return result->error;
    });
    if (error.failed())
        return {T{}, error};
    return *result;
}

void WordSessionThread::startInBackground()
{
    // Only one start is ever posted; later calls are ignored.
    if (!m_start)
        postStart(true);
}

// The start of a session nobody waits for yet keeps off the disk while others want it; the office
// takes the disk as any program once it has started.
void WordSessionThread::postStart(bool background)
{
    m_start = post([shared = m_shared, factory = m_factory, background]() -> WordError {
        // The lowered priority lasts through both the factory and create(), and is restored when
        // the job returns.
        std::optional<BackgroundIoPriority> lowered;
        if (background)
            lowered.emplace();
        std::unique_ptr<WordApplication> made = factory();
        if (!made)
            return noWordProcessorError();
        shared->adopt(std::move(made));
        // The session was stored first, so an abort can reach it while create() runs.
        return shared->session->create();
    });
}

bool WordSessionThread::starting() const
{
    return m_start && !m_start->done.load();
}

// Waits on the same start reply each time, so repeated calls hand back the first start's result
// without making another session.
WordError WordSessionThread::create()
{
    if (m_aborted || m_cancelled())
        return cancelledError;
    if (!m_start)
        postStart(false);
    return waitFor(m_start, false);
}

void WordSessionThread::endInBackground(const QObject *context, std::function<void()> ended)
{
    // Connected first: the thread may stop as soon as it is told.
    QObject::connect(m_thread, &QThread::finished, context, std::move(ended), Qt::QueuedConnection);
    // Queued before stopping is set, so the thread runs this quit before it leaves its loop.
    post([shared = m_shared] { return shared->session ? shared->session->quit() : WordError(); });
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_one();
}

WordError WordSessionThread::quit()
{
    // An aborted session has nothing left to end politely, so this reports success.
    if (m_aborted)
        return {};
    return runAndWait(
        [shared = m_shared] { return shared->session ? shared->session->quit() : WordError(); }, true);
}

void WordSessionThread::abort()
{
    // The caller's flag refuses later requests at once; the shared flag also reaches a session
    // still being made.
    m_aborted = true;
    m_shared->abort();
}

WordError WordSessionThread::setVisible(bool visible)
{
    // Like every forwarding request, arguments are captured by value, because the lambda runs on
    // the session thread.
    return ask([visible](WordApplication &session) { return session.setVisible(visible); });
}

WordError WordSessionThread::documentsAdd()
{
    return ask([](WordApplication &session) { return session.documentsAdd(); });
}

WordError WordSessionThread::saveAs(const WordDocumentRef &document, const QString &fileName, const QString &placedAt)
{
    return ask([document, fileName, placedAt](WordApplication &session) {
        return session.saveAs(document, fileName, placedAt);
    });
}

WordError WordSessionThread::documentsOpen(const QString &fileName)
{
    return ask([fileName](WordApplication &session) { return session.documentsOpen(fileName); });
}

WordError WordSessionThread::deleteSentence(int k)
{
    return ask([k](WordApplication &session) { return session.deleteSentence(k); });
}

WordResult<int> WordSessionThread::sentencesCount()
{
    return askFor<int>([](WordApplication &session) { return session.sentencesCount(); });
}

WordResult<QString> WordSessionThread::activeDocumentName()
{
    return askFor<QString>([](WordApplication &session) { return session.activeDocumentName(); });
}

WordError WordSessionThread::wholeStory()
{
    return ask([](WordApplication &session) { return session.wholeStory(); });
}

WordError WordSessionThread::typeText(const QString &text)
{
    return ask([text](WordApplication &session) { return session.typeText(text); });
}

WordError WordSessionThread::close(const WordDocumentRef &document)
{
    return ask([document](WordApplication &session) { return session.close(document); });
}

WordError WordSessionThread::insertFile(const WordDocumentRef &document, const QString &fileName,
                                        const WordInsertion &placement)
{
    return ask([document, fileName, placement](WordApplication &session) {
        return session.insertFile(document, fileName, placement);
    });
}

WordError WordSessionThread::insertContents(const WordDocumentRef &document)
{
    return ask([document](WordApplication &session) { return session.insertContents(document); });
}

WordError WordSessionThread::finishPages(const WordDocumentRef &document)
{
    return ask([document](WordApplication &session) { return session.finishPages(document); });
}

WordResult<QStringList> WordSessionThread::startBookmarks(const WordDocumentRef &document)
{
    return askFor<QStringList>([document](WordApplication &session) { return session.startBookmarks(document); });
}

WordResult<qint64> WordSessionThread::characterCount()
{
    return askFor<qint64>([](WordApplication &session) { return session.characterCount(); });
}

WordResult<bool> WordSessionThread::readsAsPlainText(const QString &fileName)
{
    return askFor<bool>([fileName](WordApplication &session) { return session.readsAsPlainText(fileName); });
}

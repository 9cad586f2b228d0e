#pragma once

#include "platform/word_automation.h"

#include <functional>
#include <memory>

class QAbstractEventDispatcher;
class QObject;
class QThread;

// A word processor session that runs on a thread of its own. Each request is carried out there
// while the calling (user-interface) thread keeps handling its events, so that an office that
// starts slowly, loads a huge document or hangs never freezes the window. A cancel seen while
// a request is in hand ends the session at once and fails the request with
// WordErrorNumber::Cancelled; so does every request after it.
class WordSessionThread : public WordApplication {
public:
    using Factory = std::function<std::unique_ptr<WordApplication>()>;

    // factory makes the session on the thread (nullptr when there is no word processor);
    // cancelled is asked on the calling thread while a request waits.
    WordSessionThread(Factory factory, std::function<bool()> cancelled);
    ~WordSessionThread() override;
    WordSessionThread(const WordSessionThread &) = delete;
    WordSessionThread &operator=(const WordSessionThread &) = delete;

    // Starts the session on its thread, at low disk priority, and returns at once; create() then
    // waits for that start instead of making another, and hands back how it went, as often as it
    // is asked.
    void startInBackground();
    // Whether a start is still in hand.
    bool starting() const;
    // Who says from now on whether the request waited for is to be cancelled.
    void setCancelled(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // Lets the thread end the session politely and stop, without waiting for it; ended is called
    // on the calling thread, with context alive, once the thread has stopped. No request follows.
    void endInBackground(const QObject *context, std::function<void()> ended);

    WordError create() override;
    WordError setVisible(bool visible) override;
    WordError documentsAdd() override;
    WordError saveAs(const WordDocumentRef &document, const QString &fileName, const QString &placedAt) override;
    WordError documentsOpen(const QString &fileName) override;
    WordError deleteSentence(int k) override;
    WordResult<int> sentencesCount() override;
    WordResult<QString> activeDocumentName() override;
    WordError wholeStory() override;
    WordError typeText(const QString &text) override;
    WordError close(const WordDocumentRef &document) override;
    WordError insertFile(const WordDocumentRef &document, const QString &fileName,
                         const WordInsertion &placement) override;
    WordError insertContents(const WordDocumentRef &document) override;
    WordError finishPages(const WordDocumentRef &document) override;
    WordResult<QStringList> startBookmarks(const WordDocumentRef &document) override;
    WordResult<qint64> characterCount() override;
    WordResult<bool> readsAsPlainText(const QString &fileName) override;
    // After a cancel the session gets a short while to end politely, then it is aborted.
    WordError quit() override;
    void abort() override;

private:
    struct Shared;
    struct Reply;
    using Request = std::function<WordError(WordApplication &session)>;

    WordError ask(Request request);
    template <typename T>
    WordResult<T> askFor(std::function<WordResult<T>(WordApplication &session)> request);
    // Runs the job on the thread and waits for it, handling events. A cancel ends the wait and the
    // session at once, or after a short grace when the job is the session's polite end.
    WordError runAndWait(std::function<WordError()> job, bool politeAfterCancel);
    std::shared_ptr<Reply> post(std::function<WordError()> job);
    void postStart(bool background);
    WordError waitFor(const std::shared_ptr<Reply> &reply, bool politeAfterCancel);

    std::shared_ptr<Shared> m_shared;
    Factory m_factory;
    std::function<bool()> m_cancelled;
    QAbstractEventDispatcher *m_callerEvents = nullptr;
    QThread *m_thread = nullptr;
    // The start's reply, once it was asked for.
    std::shared_ptr<Reply> m_start;
    bool m_aborted = false;
};

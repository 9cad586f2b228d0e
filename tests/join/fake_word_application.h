#pragma once

#include "platform/word_automation.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>

// An in-memory word processor: documents are lists of sentences, files live in a map (saving
// also writes a real file, so that the join's file handling can be checked on disk), and any
// operation can be made to fail.
// What insertFile puts before a file that starts a new page.
inline const QString pageBreak = QStringLiteral("<page break>");
// What insertFile puts before a file that starts in a page style of its own, and where it sets a bookmark.
inline QString pageStyleMark(const QString &name) { return QStringLiteral("<page style %1>").arg(name); }
inline QString bookmarkMark(const QString &name) { return QStringLiteral("<bookmark %1>").arg(name); }
inline QString contentsEntryMark(const QString &entry) { return QStringLiteral("<contents entry %1>").arg(entry); }
inline QString ownNumberingMark(const QString &name) { return QStringLiteral("<own numbering %1>").arg(name); }
// The contents as insertContents puts them; finishPages lists the entries in them, in order.
inline const QString contentsMark = QStringLiteral("<contents>");
inline const QString oddPageMark = QStringLiteral("<odd page>");

struct FakeWordState {
    struct Document {
        QString path;
        QStringList sentences;
        bool wholeSelected = false;
    };

    // What documentsOpen finds, by path.
    QHash<QString, QStringList> files;
    // Operation name -> the error it reports from now on.
    QHash<QString, WordError> failing;
    // The files the word processor reads only as plain text.
    QSet<QString> plainText;
    // Files the word processor crashes on, each this many more times; the crash ends the session.
    QHash<QString, int> crashing;
    // Files the session saved lose their last sentence when they are opened again.
    bool savedFilesLoseText = false;
    // The end of a call (as recorded in calls) that does not return until the session is
    // aborted, or a minute has passed.
    QString hanging;

    // What happened.
    QList<Document> documents;
    int active = -1;
    QHash<QString, QStringList> saved;
    QStringList calls;
    bool quitCalled = false;
    bool aborted = false;
    // The session runs on a thread of its own: abort() and a hanging call meet here.
    std::mutex mutex;
    std::condition_variable abortedChanged;
};

class FakeWordApplication : public WordApplication {
public:
    // A new session: an abort of the one before (after a crash) does not reach it.
    explicit FakeWordApplication(std::shared_ptr<FakeWordState> state) : m_state(std::move(state))
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->aborted = false;
    }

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
    WordError quit() override;
    void abort() override;

private:
    // Records the call; the scripted failure of the operation, if any.
    WordError enter(const QString &operation, const QString &argument = {});
    int find(const WordDocumentRef &document) const;
    // The crash scripted for the file, which ends this session.
    WordError crashOn(const QString &fileName);
    FakeWordState::Document *activeDocument();

    std::shared_ptr<FakeWordState> m_state;
    bool m_crashed = false;
};

#pragma once

#include "join/join_plan.h"
#include "join/join_progress.h"
#include "settings/editing_options.h"

#include "platform/files/descriptor.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class EditedCopiesProgress;

using DocumentsRefusal = std::function<QString(const QStringList &documents)>;
class FileList;
class QProcess;
class QWidget;

// One join of a list into an output file, with no window of its own: a TEXT list through its
// edited copies, script and interpreter, a WORD list through a word processor session. The
// Join wizard and `quillary --join` drive it alike: prepare (the refusals, then the plan), start,
// and perhaps cancel. Every message for the user goes through the platform, owned by
// messageOwner.
class JoinEngine : public QObject {
    Q_OBJECT
public:
    // The list is read while the join runs; readOptions afresh at each use.
    JoinEngine(const FileList &list, const QString &outputPath, EditingOptionsSource readOptions);
    // Stops an interpreter still running and removes the join's folder.
    ~JoinEngine() override;
    JoinEngine(const JoinEngine &) = delete;
    JoinEngine &operator=(const JoinEngine &) = delete;

    // Why no join of this list may start, whatever the output: the message for the user, or an
    // empty text.
    static QString listRefusal(const FileList &list);

    // Checks that the join may go ahead and prepares it (for a TEXT list: its own folder, the
    // edited copies, the script and the marker). Returns the message that refuses it ("Unable
    // to join; ..."), after removing what was made, or an empty text. copies hears of the edited
    // copies and may stop them; a stop leaves the join cancelled.
    QString prepare(EditedCopiesProgress &copies);
    // Runs the join, reporting to observer: a TEXT join starts its interpreter and returns, a
    // WORD join returns once it has ended.
    void start(JoinObserver &observer);
    // Asks the join to stop: a TEXT join ends its interpreter at once (its output never took the
    // output's name), a WORD join ends its session at the next step.
    void cancel();

    bool isTextJoin() const { return m_textJoin; }
    bool cancelRequested() const { return m_cancelRequested; }
    bool hasFinished() const { return m_outcome.has_value(); }
    std::optional<JoinOutcome> outcome() const { return m_outcome; }
    QString outputPath() const { return m_outputPath; }
    // The output's folder, opened once when the join was prepared: the output is made there
    // whatever its path names later. -1 before.
    int outputFolder() const { return m_outputFolder.get(); }
    void setMessageOwner(QWidget *owner) { m_messageOwner = owner; }
    // Refuses a TEXT join of a list that holds word-processor documents (found by their bytes
    // as each file is checked), with the text refusal gives for them (their paths, escaped).
    void setDocumentsRefusal(DocumentsRefusal refusal) { m_documentsRefusal = std::move(refusal); }
    // Whether a WORD join goes on without a document that broke the word processor, answered
    // without asking (the shell); unset, the user is asked.
    void setSkipFailedDocuments(std::optional<bool> skip) { m_skipFailedDocuments = skip; }
    // Why a WORD join failed, as the user was told; empty otherwise.
    QString failure() const { return m_failure; }
    // The documents a WORD join left out, with the user's consent, in list order.
    QStringList leftOut() const { return m_leftOut; }

private:
    QString prepareTextJoin(EditedCopiesProgress &copies);
    void startTextJoin();
    void runWordJoin();
    void pollOutput();
    // Removes the edited copies the interpreter has finished with, given the bytes it has copied.
    void removeCopiesPassed(qint64 length);
    // The bytes the interpreter has copied so far (the output has no name until the join has
    // succeeded), or -1 before it has told.
    qint64 copiedSoFar();
    JoinProgress textProgress(qint64 length) const;
    void finishTextJoin();
    // Why the finished interpreter's join failed, or an empty text.
    QString interpreterFailure();
    // Ends the interpreter (terminate, then kill after a short grace) and waits for it.
    void stopInterpreter(bool keepResponding);
    void removeJoinFolder();
    void finish(JoinOutcome outcome);
    void tell(const QString &message) const;

    const FileList &m_list;
    const QString m_outputPath;
    const EditingOptionsSource m_readOptions;
    const bool m_textJoin;
    std::optional<JoinPlan> m_plan;
    Descriptor m_outputFolder;
    // Taken once: the poll runs a hundred times a second.
    QString m_markerFolder;
    // Where each source ends in the output, to count the files done.
    QList<qint64> m_sourceEnds;
    // How many edited copies, from the first, were removed while the join ran.
    qsizetype m_copiesRemoved = 0;
    // Each listed file's size as the check before the join found it.
    QList<qint64> m_sourceSizes;
    std::unique_ptr<QProcess> m_interpreter;
    QTimer m_poll;
    // The interpreter's count, open from its first poll on.
    QFile m_progress;
    // The count at the last poll (-1: none yet), so that an unchanged count costs nothing.
    qint64 m_lastOutputLength = -1;
    JoinObserver *m_observer = nullptr;
    QWidget *m_messageOwner = nullptr;
    bool m_folderRemoved = false;
    bool m_textEnding = false;
    bool m_cancelRequested = false;
    std::optional<JoinOutcome> m_outcome;
    std::optional<bool> m_skipFailedDocuments;
    DocumentsRefusal m_documentsRefusal;
    QString m_failure;
    QStringList m_leftOut;
};

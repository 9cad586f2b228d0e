/*
 * Tests that UnsavedChanges asks at most once before a changed list is let go, and acts on the
 * answer. It uses a ListWindowDouble, and a ScriptedPlatform that takes message-box answers and
 * file-dialog choices from queues and records every message shown. Each test queues answers first,
 * then calls mayLeave, mayClose or letGoForSessionEnd. It then checks the result, how many
 * Save/Discard/Cancel questions were recorded, whether the list file was written and whether the
 * list is still modified.
 */
#include "app/unsaved_changes.h"
#include "list_window_double.h"
#include "scripted_platform.h"
#include "temporary_settings.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The question before a changed list is let go, with a list window double: no main window.
class UnsavedChangesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void theQuestionNamesWhatComesNext_data();
    void theQuestionNamesWhatComesNext();
    void sessionEndIsAskedOnce();

private:
    // A list of one row, changed since it was started.
    void changeList();
    QList<ScriptedPlatform::Message> questions() const;

    // All four are made by init before every test function and destroyed by cleanup after it, so
    // no queued answers, recorded messages or files carry over from one test to the next.
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ListWindowDouble> m_window;
};

void UnsavedChangesTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_platform = std::make_unique<ScriptedPlatform>();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_window = std::make_unique<ListWindowDouble>();
    // A freshly started list is not modified, so tests that never call changeList expect no
    // question.
    m_window->fileList().StartNewList(ListType::Text);
}

void UnsavedChangesTest::cleanup()
{
    // Released in the reverse order of init, so the window goes before the folder, platform and
    // settings that were made ahead of it.
    m_window.reset();
    m_folder.reset();
    m_platform.reset();
    m_settings.reset();
}

void UnsavedChangesTest::changeList()
{
    // The appended file need not exist: adding any path marks the list modified, which the QVERIFY
    // checks.
    m_window->fileList().AppendListItem(m_folder->filePath(QStringLiteral("a.txt")));
    QVERIFY(m_window->fileList().isModified());
}

QList<ScriptedPlatform::Message> UnsavedChangesTest::questions() const
{
    // Works on a copy of every recorded message and keeps only those with Save/Discard/Cancel
    // buttons, so other messages the platform shows are not counted as questions.
    QList<ScriptedPlatform::Message> asked = m_platform->messages;
    asked.removeIf([](const ScriptedPlatform::Message &message) {
        return message.buttons != MessageButtons::SaveDiscardCancel;
    });
    return asked;
}

void UnsavedChangesTest::answers_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveDialogCancelled");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");
    QTest::newRow("unchanged") << false << int(MessageAnswer::Cancel) << false << true << false;
    QTest::newRow("Save") << true << int(MessageAnswer::Save) << false << true << true;
    QTest::newRow("Save, its dialog cancelled") << true << int(MessageAnswer::Save) << true << false << false;
    QTest::newRow("Don't Save") << true << int(MessageAnswer::Discard) << false << true << false;
    QTest::newRow("Cancel") << true << int(MessageAnswer::Cancel) << false << false << false;
}

void UnsavedChangesTest::answers()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, saveDialogCancelled);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    if (changed)
        changeList();
    const QString listPath = m_folder->filePath(QStringLiteral("work.qly"));
    // An answer is queued even for the unchanged row; no question is asked there, so its Cancel is
    // never read and mayLeave still returns true.
    m_platform->messageAnswers.enqueue(MessageAnswer(answer));
    // With the save dialog cancelled, no path is queued for it, and that row expects mayLeave to
    // return false and no file at listPath.
    if (!saveDialogCancelled)
        m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));

    UnsavedChanges unsaved(*m_window);
    QCOMPARE(unsaved.mayLeave(ListLeaving::OpeningAnother), goesOn);
    QCOMPARE(questions().size(), changed ? 1 : 0);
    QCOMPARE(QFileInfo::exists(listPath), saved);
    // Only a changed list that was not saved stays modified; Discard and Cancel both leave the
    // change in place.
    QCOMPARE(m_window->fileList().isModified(), changed && !saved);
}

void UnsavedChangesTest::theQuestionNamesWhatComesNext_data()
{
    QTest::addColumn<int>("leaving");
    QTest::addColumn<QString>("question");
    QTest::newRow("new") << int(ListLeaving::StartingNew)
                         << QStringLiteral("Save changes to the list before starting a new list?");
    QTest::newRow("open") << int(ListLeaving::OpeningAnother)
                          << QStringLiteral("Save changes to the list before opening another list?");
    QTest::newRow("exit") << int(ListLeaving::Exiting) << QStringLiteral("Save changes to the list before exiting?");
}

void UnsavedChangesTest::theQuestionNamesWhatComesNext()
{
    QFETCH(int, leaving);
    QFETCH(QString, question);
    changeList();
    // No answer is queued here and leaving is expected to be refused; only the question's text and
    // icon are checked.
    QVERIFY(!UnsavedChanges(*m_window).mayLeave(ListLeaving(leaving)));
    QCOMPARE(questions().size(), 1);
    QCOMPARE(questions().at(0).text, question);
    QCOMPARE(questions().at(0).icon, MessageIcon::Question);
}

void UnsavedChangesTest::sessionEndIsAskedOnce()
{
    UnsavedChanges unsaved(*m_window);
    changeList();
    // One answer per question: Cancel refuses the first session end, Discard lets the second
    // through, and Cancel refuses the close after the later change.
    m_platform->messageAnswers << MessageAnswer::Cancel << MessageAnswer::Discard << MessageAnswer::Cancel;
    QVERIFY(!unsaved.letGoForSessionEnd(true));
    QVERIFY(unsaved.letGoForSessionEnd(true));
    // The close that follows the session's end is not asked about again.
    QVERIFY(unsaved.mayClose());
    QCOMPARE(questions().size(), 2);

    // A later change is.
    changeList();
    // The third queued answer, Cancel, answers this question, so the close is refused.
    QVERIFY(!unsaved.mayClose());
    QCOMPARE(questions().size(), 3);
    // Without the session manager's leave nothing is asked, and the session may end.
    QVERIFY(unsaved.letGoForSessionEnd(false));
    QVERIFY(unsaved.mayClose());
    QCOMPARE(questions().size(), 3);
}

QTEST_MAIN(UnsavedChangesTest)
#include "unsaved_changes_test.moc"

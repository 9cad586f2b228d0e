/*
 * Drives the program's startup and New List flows under Qt Test and checks what the windows show
 * and what bytes reach the settings file. Startup tests seed the file through start, which
 * replaces TemporarySettings before calling RunStartup, so startup always reads the seeded bytes.
 * The New List command tests instead build a MainWindow by hand and call ShowNewList. Windows are
 * found by type among the top-level widgets and controls by object name. cleanup restores the
 * shared state after every test: windows deleted, posted deletions flushed, singleton windows
 * discarded, StartingUp cleared, and the settings released last.
 */
#include "app/main_window.h"
#include "app/new_list.h"
#include "app/splashscreen.h"
#include "app/startup.h"
#include "open_new_list.h"
#include "scripted_platform.h"
#include "settings/preferences_window.h"
#include "settings/tips_window.h"
#include "temporary_settings.h"
#include "version.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Keeps every top-level widget that qobject_cast accepts as Window, in the order QApplication
// lists them, and returns an empty list when none match; widgets whose deletion is still posted
// are listed too.
template <class Window>
QList<Window *> topLevels()
{
    QList<Window *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget))
            found << window;
    return found;
}

// A null result stands for "no splash exists", so tests flush posted deletions before asserting
// it.
Splashscreen *splash()
{
    const QList<Splashscreen *> splashes = topLevels<Splashscreen>();
    return splashes.isEmpty() ? nullptr : splashes.constFirst();
}

// findChild searches all descendants by object name, and qFatal ends the whole run, so a renamed
// control fails at once instead of yielding a null pointer to dereference later.
template <class Control>
Control *control(QWidget *window, const char *name)
{
    auto *found = window->findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Needs a main window: with MainWindow::instance() null, control would dereference null.
QString listTypeLabel()
{
    return control<QLabel>(MainWindow::instance(), "ListTypeValue")->text();
}

// Runs every pending deleteLater without entering an event loop, so a test can check straight away
// that a window scheduled for deletion is gone.
void deletePending()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// QTEST_MAIN runs each private slot as a test in declaration order, calls cleanup after each one,
// and feeds each _data slot's rows to the test of the same name.
class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void firstStartWithoutSettingsFile();
    void splashSwitchedOff();
    void newListSkippedWithWord();
    void tickingDoNotAskMeAgainSkipsTheNextStart();
    void tipsAtStartup_data();
    void tipsAtStartup();
    void endingTheProgramWritesOnlyTheWindowPlace_data();
    void endingTheProgramWritesOnlyTheWindowPlace();
    void splashHandsOverOnceOnClick();
    void splashHandsOverWhenTheTimerFires();
    void newListCommand();
    void newListCommandCreatesWithoutQuestion();

private:
    void start(const QByteArray &settings);
    // Owns the current test's settings file; replaced by start and released in cleanup.
    std::unique_ptr<TemporarySettings> m_settings;
    // The program always has its services: a WORD list's window asks them for a word processor.
    ScriptedPlatform m_platform;
};

// An empty array leaves no file at all, which the first-start test relies on when it checks that
// nothing exists yet.
void StartupTest::start(const QByteArray &settings)
{
    m_settings = std::make_unique<TemporarySettings>(settings);
    RunStartup();
}

// Deleting a null instance or splash does nothing, so tests that never reach either still clean
// up. Clearing StartingUp lets the next RunStartup begin from the same state.
void StartupTest::cleanup()
{
    delete MainWindow::instance();
    delete splash();
    deletePending();
    PreferencesWindow::discard();
    TipsWindow::discard();
    StartingUp = false;
    m_settings.reset();
}

// With no file, the splash shows first and the main window does not yet exist, while the
// Preferences and Tips windows are already loaded but hidden. A click hands over to the main
// window, which opens the modal New List dialog with TEXT chosen and Cancel disabled.
void StartupTest::firstStartWithoutSettingsFile()
{
    start(QByteArray());
    QVERIFY(splash() && splash()->isVisible());
    QVERIFY(!MainWindow::instance());
    QVERIFY(PreferencesWindow::isLoaded() && !PreferencesWindow::instance().isVisible());
    QVERIFY(TipsWindow::isLoaded() && !TipsWindow::instance().isVisible());

    QTest::mouseClick(splash(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(MainWindow::instance() && MainWindow::instance()->isVisible());
    QVERIFY(StartingUp);
    QCOMPARE(listTypeLabel(), QStringLiteral("?"));
    NewList *dialog = openNewList();
    QVERIFY(dialog && dialog->isVisible() && dialog->isModal());
    QVERIFY(control<QRadioButton>(dialog, "OptionTEXT")->isChecked());
    QCheckBox *doNotAsk = control<QCheckBox>(dialog, "DoNotAskMeAgain");
    QVERIFY(doNotAsk->isVisible());
    QVERIFY(!doNotAsk->isChecked());
    QVERIFY(!control<QPushButton>(dialog, "CancelButton")->isEnabled());

    // Neither Escape nor the close box leaves the dialog, but the close writes the settings.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    // Escape writes nothing: the file still does not exist.
    QVERIFY(!m_settings->exists());
    dialog->close();
    QVERIFY(dialog->isVisible());
    // The close writes both NewList keys with CRLF line ends, even though the dialog stays open.
    QCOMPARE(m_settings->bytes(), QByteArray("[NewList]\r\nDoNotAskMeAgain=0\r\nListType=TEXT\r\n"));

    // Enter on any control creates the list.
    QTest::keyClick(control<QRadioButton>(dialog, "OptionTEXT"), Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    // Creating the first list ends the startup phase.
    QVERIFY(!StartingUp);
    const FileList &list = MainWindow::instance()->fileList();
    QCOMPARE(list.listType(), ListType::Text);
    QCOMPARE(list.count(), 0);
    QCOMPARE(MainWindow::instance()->windowTitle(), QStringLiteral("Quillary - (Untitled List)[*]"));
    QCOMPARE(listTypeLabel(), QStringLiteral("TEXT"));
    // The file has no Tips keys, so tips stay hidden; the "no key" row of tipsAtStartup covers the
    // same case.
    QVERIFY(!TipsWindow::instance().isVisible());
    deletePending();
    QVERIFY(!splash());
}

void StartupTest::splashSwitchedOff()
{
    start("[Splashscreen]\r\nDoNotShowAtStartup=1\r\n");
    // The splash may still exist hidden until its posted deletion runs.
    QVERIFY(!splash() || !splash()->isVisible());
    deletePending();
    QVERIFY(!splash());
    QVERIFY(MainWindow::instance() && MainWindow::instance()->isVisible());
    QVERIFY(openNewList() && openNewList()->isVisible());
    QCOMPARE(listTypeLabel(), QStringLiteral("?"));
}

void StartupTest::newListSkippedWithWord()
{
    // DoNotAskMeAgain=1 skips the dialog, and the list is created at once with the stored WORD
    // type.
    start("[Splashscreen]\r\nDoNotShowAtStartup=1\r\n[NewList]\r\nDoNotAskMeAgain=1\r\nListType=WORD\r\n");
    QVERIFY(MainWindow::instance() && MainWindow::instance()->isVisible());
    QVERIFY(!openNewList());
    QVERIFY(!StartingUp);
    QCOMPARE(MainWindow::instance()->fileList().listType(), ListType::Word);
    QCOMPARE(MainWindow::instance()->fileList().count(), 0);
    QCOMPARE(listTypeLabel(), QStringLiteral("WORD"));
    // A hidden NewList may exist under the main window; only a visible one would fail.
    for (NewList *dialog : MainWindow::instance()->findChildren<NewList *>())
        QVERIFY(!dialog->isVisible());
}

void StartupTest::tickingDoNotAskMeAgainSkipsTheNextStart()
{
    start("[Splashscreen]\r\nDoNotShowAtStartup=1\r\n");
    NewList *dialog = openNewList();
    QVERIFY(dialog);
    control<QCheckBox>(dialog, "DoNotAskMeAgain")->setChecked(true);
    control<QRadioButton>(dialog, "OptionWORD")->setChecked(true);
    // Create writes both keys to the file, as the next two checks read back.
    control<QPushButton>(dialog, "CreateNewList")->click();
    QCOMPARE(m_settings->value(QStringLiteral("NewList"), QStringLiteral("DoNotAskMeAgain")), QStringLiteral("1"));
    QCOMPARE(m_settings->value(QStringLiteral("NewList"), QStringLiteral("ListType")), QStringLiteral("WORD"));

    // The program ends without unloading anything, then starts again.
    delete MainWindow::instance();
    PreferencesWindow::discard();
    TipsWindow::discard();
    // The restart runs without cleanup, so it reads the file written above and skips the dialog.
    RunStartup();
    QVERIFY(!openNewList());
    QCOMPARE(MainWindow::instance()->fileList().listType(), ListType::Word);
}

void StartupTest::tipsAtStartup_data()
{
    QTest::addColumn<QByteArray>("showAtStartup");
    QTest::addColumn<bool>("shown");
    // Only the value 1 shows the tips; 0, 2 and a missing key all leave them hidden.
    QTest::newRow("ticked") << QByteArray("ShowAtStartup=1\r\n") << true;
    QTest::newRow("cleared") << QByteArray("ShowAtStartup=0\r\n") << false;
    QTest::newRow("grayed") << QByteArray("ShowAtStartup=2\r\n") << false;
    QTest::newRow("no key") << QByteArray() << false;
}

void StartupTest::tipsAtStartup()
{
    QFETCH(QByteArray, showAtStartup);
    QFETCH(bool, shown);
    start("[Splashscreen]\r\nDoNotShowAtStartup=1\r\n[Tips]\r\nCount=1\r\nTip1=Hello\r\n" + showAtStartup);
    NewList *dialog = openNewList();
    QVERIFY(dialog);
    QVERIFY(!TipsWindow::instance().isVisible()); // not before the list exists
    // Enter creates the list, and only then may the tips appear, always non-modal.
    QTest::keyClick(dialog, Qt::Key_Enter);
    QCOMPARE(TipsWindow::instance().isVisible(), shown);
    QVERIFY(!TipsWindow::instance().isModal());
}

void StartupTest::endingTheProgramWritesOnlyTheWindowPlace_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("File > Exit") << true;
    QTest::newRow("closing the main window") << false;
}

void StartupTest::endingTheProgramWritesOnlyTheWindowPlace()
{
    QFETCH(bool, fromMenu);
    const QByteArray settings = "[Splashscreen]\r\nDoNotShowAtStartup=1\r\n[NewList]\r\nDoNotAskMeAgain=1\r\n"
                                "[Tips]\r\nShowAtStartup=1\r\nCount=1\r\nTip1=Hello\r\n";
    start(settings);
    const QByteArray afterStart = m_settings->bytes(); // the New List dialog wrote its keys
    TipsWindow &tips = TipsWindow::instance();
    QVERIFY(tips.isVisible());
    // Changing both checkboxes means that any write of theirs on exit would change the file's
    // bytes.
    control<QCheckBox>(&tips, "ShowAtStartup")->setChecked(false);
    control<QCheckBox>(&PreferencesWindow::instance(), "StripFirstLinesOption")->setChecked(true);

    // Ended from inside the running event loop, as the user ends it.
    QTimer::singleShot(0, MainWindow::instance(), [fromMenu] {
        if (fromMenu)
            control<QAction>(MainWindow::instance(), "FileExit")->trigger();
        else
            MainWindow::instance()->close();
    });
    // After 10 seconds this ends the loop with 1, so a program that does not end fails the
    // comparison instead of hanging.
    QTimer stuck;
    stuck.callOnTimeout([] { QCoreApplication::exit(1); });
    stuck.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    // The other windows' keys stay as they were: only the main window's place is added.
    const QByteArray afterEnd = m_settings->bytes();
    QVERIFY(afterEnd.startsWith(afterStart));
    QVERIFY(afterEnd.mid(afterStart.size()).trimmed().startsWith("[MainWindow]\r\nGeometry="));
    // Exactly one new section: if the start left n brackets, the end must hold n + 1.
    QCOMPARE(afterEnd.count('['), afterStart.count('[') + 1);
}

void StartupTest::splashHandsOverOnceOnClick()
{
    // A local platform that records the URLs the splash opens.
    ScriptedPlatform platform;
    start(QByteArray());
    QPointer<Splashscreen> shown = splash();
    QVERIFY(shown);
    QCOMPARE(shown->size(), QSize(400, 283));

    // Labels other than the link do nothing; the link opens the maker's site.
    QTest::mouseClick(control<QLabel>(shown, "DisclaimerText"), Qt::LeftButton);
    QLabel *link = control<QLabel>(shown, "VisitUsAtValue");
    QCOMPARE(link->text(), QString::fromLatin1(Version::MakerUrl));
    QTest::mouseClick(link, Qt::LeftButton);
    // The link opens exactly one URL and does not hand over to the main window.
    QCOMPARE(platform.opened, QStringList{QString::fromLatin1(Version::MakerUrl)});
    QVERIFY(!MainWindow::instance());

    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(4, 4));
    // The second click finds no second hand-over, so only one main window exists.
    QCOMPARE(topLevels<MainWindow>().size(), 1);
    deletePending();
    // QPointer turns null once the splash's posted deletion has run.
    QVERIFY(!shown); // its timer went with it
}

void StartupTest::splashHandsOverWhenTheTimerFires()
{
    start(QByteArray());
    QVERIFY(splash());
    QVERIFY(!MainWindow::instance());
    // Polls the event loop until the splash's own timer hands over, with 3000 ms beyond its
    // showing time as a margin.
    QTRY_VERIFY_WITH_TIMEOUT(MainWindow::instance(), Splashscreen::ShowMilliseconds + 3000);
    QVERIFY(openNewList());
    QCOMPARE(topLevels<MainWindow>().size(), 1);
}

void StartupTest::newListCommand()
{
    // No RunStartup here: the window and its one-row TEXT list are built by hand.
    m_settings = std::make_unique<TemporarySettings>("[NewList]\r\nDoNotAskMeAgain=1\r\nListType=TEXT\r\n");
    auto *mainWindow = new MainWindow;
    mainWindow->show();
    mainWindow->fileList().StartNewList(ListType::Text);
    mainWindow->fileList().setRows({ListRow{{QStringLiteral("a.txt"), QStringLiteral("1 KB"), QString(),
                                             QStringLiteral("/a.txt")}}});

    // The command shows the dialog even with "Do not ask me again", without the box.
    ShowNewList(*mainWindow);
    NewList *dialog = openNewList();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!control<QCheckBox>(dialog, "DoNotAskMeAgain")->isVisible());
    QVERIFY(control<QPushButton>(dialog, "CancelButton")->isEnabled());
    control<QRadioButton>(dialog, "OptionWORD")->setChecked(true);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Escape cancels here, because Cancel is enabled, and leaves the one row and the TEXT type
    // unchanged.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(mainWindow->fileList().count(), 1);
    QCOMPARE(mainWindow->fileList().listType(), ListType::Text);
    // Cancelling still stores the chosen WORD type, and the stored DoNotAskMeAgain=1 is kept.
    QCOMPARE(m_settings->value(QStringLiteral("NewList"), QStringLiteral("ListType")), QStringLiteral("WORD"));
    QCOMPARE(m_settings->value(QStringLiteral("NewList"), QStringLiteral("DoNotAskMeAgain")), QStringLiteral("1"));

    // The next showing starts on WORD.
    ShowNewList(*mainWindow);
    dialog = openNewList();
    QVERIFY(dialog);
    QVERIFY(control<QRadioButton>(dialog, "OptionWORD")->isChecked());
    QTest::mouseClick(control<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
    // Clicking Cancel closes the dialog, so no open New List remains.
    QVERIFY(!openNewList());
    QCOMPARE(mainWindow->fileList().count(), 1);
}

void StartupTest::newListCommandCreatesWithoutQuestion()
{
    m_settings = std::make_unique<TemporarySettings>();
    ScriptedPlatform platform;
    auto *mainWindow = new MainWindow;
    mainWindow->fileList().StartNewList(ListType::Text);
    mainWindow->fileList().setListPath(QStringLiteral("/lists/old.qly"));
    mainWindow->fileList().setRows({ListRow{{QStringLiteral("a.txt"), QStringLiteral("1 KB"), QString(),
                                             QStringLiteral("/a.txt")}}});
    bool closed = false;
    // The callback reports that the dialog has finished; it must not run while the dialog is still
    // open.
    ShowNewList(*mainWindow, [&closed] { closed = true; });
    NewList *dialog = openNewList();
    QVERIFY(dialog && !closed);
    control<QRadioButton>(dialog, "OptionWORD")->setChecked(true);
    // Enter with the focus on Cancel still creates.
    QTest::keyClick(control<QPushButton>(dialog, "CancelButton"), Qt::Key_Return);
    // Creating empties the list, switches it to WORD and clears its path without asking the
    // platform anything, even though the old list had a row and a path.
    QVERIFY(closed);
    QCOMPARE(mainWindow->fileList().count(), 0);
    QCOMPARE(mainWindow->fileList().listType(), ListType::Word);
    QCOMPARE(mainWindow->ListPath(), QString());
    QVERIFY(platform.messages.isEmpty());
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"

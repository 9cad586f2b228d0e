/*
 * Drives the preferences, tips and about windows through their named child controls and checks
 * what they load from and save to a temporary settings file. Tests that touch settings create
 * their TemporarySettings in m_settings before the first instance() call, because the windows read
 * the file as they load. cleanup discards the three windows and then releases the file, so the
 * next test loads fresh. ScriptedPlatform records dialogs, messages and opened links, and answers
 * dialogs from a queue for the tests to inspect.
 */
#include "file_size_limit.h"
#include "scripted_platform.h"
#include "settings/about_window.h"
#include "settings/editing_options.h"
#include "settings/preferences_window.h"
#include "settings/settings_windows.h"
#include "settings/tips.h"
#include "settings/tips_window.h"
#include "temporary_settings.h"
#include "version.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

// Finds a child by object name and stops the whole run with qFatal when it is missing. A renamed
// control then shows up by its name instead of as a null dereference.
template <class Control>
Control *control(QWidget &window, const char *name)
{
    auto *found = window.findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

QCheckBox *box(QWidget &window, const char *name)
{
    return control<QCheckBox>(window, name);
}

QLineEdit *textBox(QWidget &window, const char *name)
{
    return control<QLineEdit>(window, name);
}

// Goes through TipsWindow::instance(), so the call loads the tips window if needed. randomTip
// relies on this to have its fixed random value used.
QString tipShown()
{
    return control<QPlainTextEdit>(TipsWindow::instance(), "TipText")->toPlainText();
}

} // namespace

class SettingsWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void preferencesWithoutFileShowBuiltInStates();
    void checkBoxKeys_data();
    void checkBoxKeys();
    void listTypeKey_data();
    void listTypeKey();
    void enablingRulesFollowTheBoxes();
    void preferencesPersistAcrossUnloadAndLoad();
    void textBoxLineBreaksAreLeftOut_data();
    void textBoxLineBreaksAreLeftOut();
    void preferencesKeepOneSizeOnBothTabs();
    void chooseInsertBetweenFile();
    void editingOptionsLoadTheWindowHidden();
    void discardingWritesNothing();
    void aSaveTheDiskCannotTakeIsToldOnce();

    void tipNumber_data();
    void tipNumber();
    void randomTip_data();
    void randomTip();
    void tipsShowAtStartupIsWrittenOnUnload();
    void distributedSettingsHoldOnlyGoodTips();

    void aboutWindow();

private:
    // Settings of the running test. The test creates them itself so their content is in place
    // before any window loads, and cleanup releases them.
    std::unique_ptr<TemporarySettings> m_settings;
};

void SettingsWindowsTest::cleanup()
{
    // Runs after each test function. Windows go first, without saving, as discardingWritesNothing
    // shows; then the random source is reset to none and the settings released.
    PreferencesWindow::discard();
    TipsWindow::discard();
    AboutWindow::discard();
    TipsWindow::setRandomSource({});
    m_settings.reset();
}

void SettingsWindowsTest::preferencesWithoutFileShowBuiltInStates()
{
    m_settings = std::make_unique<TemporarySettings>();
    PreferencesWindow &window = PreferencesWindow::instance();
    // instance() loads the window without showing it.
    QVERIFY(!window.isVisible());
    for (const char *name : {"DoNotShowSplashscreenAtStartup", "DoNotShowNewListDialogAtStartup",
                             "StripFirstLinesOption", "SkipFirstFileOption", "StripLastLinesOption",
                             "InsertBetweenFilesOption", "EnsureFinalLineBreakOption", "RemoveByteOrderMarksOption",
                             "PageBreakBetweenFilesOption", "KeepPageLayoutOption", "BookmarkEachDocumentOption",
                             "ContentsPageOption", "StartOnOddPageOption", "RestartNumberingOption"})
        QCOMPARE(box(window, name)->checkState(), Qt::Unchecked);
    QVERIFY(control<QRadioButton>(window, "DefaultListTypeTEXT")->isChecked());
    // WORD joins ignore these two, yet they stay enabled and say so.
    for (const char *name : {"EnsureFinalLineBreakOption", "RemoveByteOrderMarksOption"}) {
        QVERIFY(box(window, name)->isEnabled());
        QVERIFY(box(window, name)->toolTip().startsWith(QStringLiteral("Applies to TEXT joins")));
    }
    for (const char *name : {"PageBreakBetweenFilesOption", "KeepPageLayoutOption", "BookmarkEachDocumentOption",
                             "ContentsPageOption", "StartOnOddPageOption", "RestartNumberingOption"})
        QVERIFY(box(window, name)->toolTip().startsWith(QStringLiteral("Applies to WORD joins")));
    // The built-in "10" gives way to the empty text read from the missing file.
    for (const char *name : {"StripFirstLinesValue", "StripLastLinesValue", "InsertBetweenFilesValue"}) {
        QCOMPARE(textBox(window, name)->text(), QString());
        QVERIFY(!textBox(window, name)->isEnabled());
    }
    QVERIFY(!control<QWidget>(window, "GeneralFrame")->isHidden());
    QVERIFY(control<QWidget>(window, "EditingFrame")->isHidden());
    QVERIFY(control<QWidget>(window, "EditingNoteLabel")->isHidden());
    // Loading read the missing file without creating it.
    QVERIFY(!m_settings->exists());
}

void SettingsWindowsTest::checkBoxKeys_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    // The box is ticked before the key is read: invalid values leave it so.
    QTest::newRow("0 clears") << QByteArray("0") << int(Qt::Unchecked);
    QTest::newRow("1 ticks") << QByteArray("1") << int(Qt::Checked);
    // Only 0 to 2 are check states. Anything else, even numbers just outside that range, leaves
    // the box as it was.
    QTest::newRow("2 grays") << QByteArray("2") << int(Qt::PartiallyChecked);
    QTest::newRow("empty keeps") << QByteArray("") << int(Qt::Checked);
    QTest::newRow("letters keep") << QByteArray("yes") << int(Qt::Checked);
    QTest::newRow("7 keeps") << QByteArray("7") << int(Qt::Checked);
    QTest::newRow("-1 keeps") << QByteArray("-1") << int(Qt::Checked);
    QTest::newRow("beyond 16 bits keeps") << QByteArray("65536") << int(Qt::Checked);
}

void SettingsWindowsTest::checkBoxKeys()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    m_settings = std::make_unique<TemporarySettings>();
    PreferencesWindow &window = PreferencesWindow::instance();
    box(window, "StripLastLinesOption")->setCheckState(Qt::Checked);
    m_settings->write("[Editing]\r\nStripLastLines=" + value + "\r\n");
    // Re-reads the file into the already loaded window, over the state set above.
    GetPreferencesSettings();
    QCOMPARE(int(box(window, "StripLastLinesOption")->checkState()), expected);
}

void SettingsWindowsTest::listTypeKey_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("word");
    QTest::newRow("WORD") << QByteArray("WORD") << true;
    // Quotes around the value are stripped, and the comparison is by exact case: "word" and
    // "WORDS" do not select WORD.
    QTest::newRow("quoted WORD") << QByteArray("\"WORD\"") << true;
    QTest::newRow("word") << QByteArray("word") << false;
    QTest::newRow("TEXT") << QByteArray("TEXT") << false;
    QTest::newRow("WORDS") << QByteArray("WORDS") << false;
}

void SettingsWindowsTest::listTypeKey()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, word);
    m_settings = std::make_unique<TemporarySettings>("[NewList]\r\nListType=" + value + "\r\n");
    PreferencesWindow &window = PreferencesWindow::instance();
    QCOMPARE(control<QRadioButton>(window, "DefaultListTypeWORD")->isChecked(), word);
    QCOMPARE(control<QRadioButton>(window, "DefaultListTypeTEXT")->isChecked(), !word);
}

void SettingsWindowsTest::enablingRulesFollowTheBoxes()
{
    m_settings = std::make_unique<TemporarySettings>(
        "[Editing]\r\nStripFirstLines=2\r\nStripFirstLinesValue=3\r\nStripLastLines=1\r\nStripLastLinesValue=4\r\n");
    PreferencesWindow &window = PreferencesWindow::instance();
    // A grayed box enables its count, although the joins take it as off.
    QVERIFY(textBox(window, "StripFirstLinesValue")->isEnabled());
    // The options treat a grayed box as off and a ticked one as on.
    QVERIFY(!CurrentEditingOptions().stripFirstLines);
    QVERIFY(CurrentEditingOptions().stripLastLines);

    window.show();
    // Shows the Editing tab, index 1, so the boxes the clicks target are visible.
    control<QTabBar>(window, "TabStrip")->setCurrentIndex(1);
    // Unticking disables the count but keeps its text, 4.
    QTest::mouseClick(box(window, "StripLastLinesOption"), Qt::LeftButton);
    QVERIFY(!textBox(window, "StripLastLinesValue")->isEnabled());
    QCOMPARE(textBox(window, "StripLastLinesValue")->text(), QStringLiteral("4"));
    // The user's click turns a grayed box into a ticked one, never into a grayed one.
    QTest::mouseClick(box(window, "StripFirstLinesOption"), Qt::LeftButton);
    QCOMPARE(box(window, "StripFirstLinesOption")->checkState(), Qt::Checked);

    // The choose button follows InsertBetweenFiles, which starts cleared here.
    QVERIFY(!control<QPushButton>(window, "ChooseInsertBetweenFile")->isEnabled());
    QTest::mouseClick(box(window, "InsertBetweenFilesOption"), Qt::LeftButton);
    QVERIFY(textBox(window, "InsertBetweenFilesValue")->isEnabled());
    QVERIFY(control<QPushButton>(window, "ChooseInsertBetweenFile")->isEnabled());
    QVERIFY(box(window, "SkipFirstFileOption")->isEnabled());
}

void SettingsWindowsTest::preferencesPersistAcrossUnloadAndLoad()
{
    m_settings = std::make_unique<TemporarySettings>("[Tips]\r\nCount=0\r\n");
    // ShowPreferences loads the window and shows it.
    ShowPreferences(nullptr);
    PreferencesWindow *window = &PreferencesWindow::instance();
    QVERIFY(window->isVisible());
    box(*window, "DoNotShowSplashscreenAtStartup")->setCheckState(Qt::Checked);
    control<QRadioButton>(*window, "DefaultListTypeWORD")->setChecked(true);
    QTabBar *tabs = control<QTabBar>(*window, "TabStrip");
    tabs->setCurrentIndex(1);
    // Tab 1 shows the editing note and hides the General frame.
    QVERIFY(!control<QWidget>(*window, "EditingNoteLabel")->isHidden());
    QVERIFY(control<QWidget>(*window, "GeneralFrame")->isHidden());
    box(*window, "StripFirstLinesOption")->setCheckState(Qt::Checked);
    textBox(*window, "StripFirstLinesValue")->setText(QStringLiteral("12"));
    // A count that is not a number is stored just as typed.
    textBox(*window, "StripLastLinesValue")->setText(QStringLiteral("not a number"));
    textBox(*window, "InsertBetweenFilesValue")->setText(QStringLiteral("/tmp/between.txt"));
    box(*window, "RemoveByteOrderMarksOption")->setCheckState(Qt::Checked);
    box(*window, "PageBreakBetweenFilesOption")->setCheckState(Qt::Checked);
    box(*window, "BookmarkEachDocumentOption")->setCheckState(Qt::Checked);
    box(*window, "StartOnOddPageOption")->setCheckState(Qt::Checked);

    // Escape closes the window, which writes its keys and unloads it.
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!PreferencesWindow::isLoaded());
    QVERIFY(!window->isVisible());
    // Sections follow the existing Tips in this order, each after a blank line. Keys come in a
    // fixed order, and unticked boxes are written as 0.
    QCOMPARE(m_settings->bytes(),
             QByteArray("[Tips]\r\nCount=0\r\n\r\n[Splashscreen]\r\nDoNotShowAtStartup=1\r\n\r\n"
                        "[NewList]\r\nDoNotAskMeAgain=0\r\nListType=WORD\r\n\r\n"
                        "[Editing]\r\nStripFirstLines=1\r\nStripFirstLinesValue=12\r\nSkipFirstFile=0\r\n"
                        "StripLastLines=0\r\nStripLastLinesValue=not a number\r\nInsertBetweenFiles=0\r\n"
                        "InsertBetweenFilesValue=/tmp/between.txt\r\nEnsureFinalLineBreak=0\r\n"
                        "RemoveByteOrderMarks=1\r\nPageBreakBetweenFiles=1\r\nKeepPageLayout=0\r\n"
                        "BookmarkEachDocument=1\r\nContentsPage=0\r\nStartOnOddPage=1\r\nRestartNumbering=0\r\n"));

    // The next use loads a new window from the file, on the General tab.
    PreferencesWindow &reloaded = PreferencesWindow::instance();
    // The new instance may reuse the old address, so either a different object or a loaded one
    // passes.
    QVERIFY(&reloaded != window || PreferencesWindow::isLoaded());
    // A fresh load starts on tab 0 with the note hidden.
    QCOMPARE(control<QTabBar>(reloaded, "TabStrip")->currentIndex(), 0);
    QVERIFY(control<QWidget>(reloaded, "EditingNoteLabel")->isHidden());
    QVERIFY(reloaded.splashscreenSkipped());
    QVERIFY(control<QRadioButton>(reloaded, "DefaultListTypeWORD")->isChecked());
    const EditingOptions options = CurrentEditingOptions();
    QVERIFY(options.stripFirstLines);
    QCOMPARE(options.stripFirstLinesValue, QStringLiteral("12"));
    QCOMPARE(options.stripLastLinesValue, QStringLiteral("not a number"));
    QVERIFY(!options.insertBetweenFiles);
    QCOMPARE(options.insertBetweenFilesValue, QStringLiteral("/tmp/between.txt"));
    QVERIFY(!options.ensureFinalLineBreak);
    QVERIFY(options.removeByteOrderMarks);

    // The Close button unloads the same way.
    QTest::mouseClick(control<QPushButton>(reloaded, "CloseButton"), Qt::LeftButton);
    QVERIFY(!PreferencesWindow::isLoaded());
}

void SettingsWindowsTest::textBoxLineBreaksAreLeftOut_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Line breaks are removed, not replaced, so the parts around them join.
    QTest::newRow("CR") << "/tmp/a\rb.txt" << "/tmp/ab.txt";
    QTest::newRow("LF") << "/tmp/a\nb.txt" << "/tmp/ab.txt";
    QTest::newRow("CR LF") << "/tmp/a\r\nb.txt" << "/tmp/ab.txt";
    QTest::newRow("a section of its own") << "x\r\n[Editing]\r\nStripFirstLines=1\r\n"
                                          << "x[Editing]StripFirstLines=1";
}

void SettingsWindowsTest::textBoxLineBreaksAreLeftOut()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    m_settings = std::make_unique<TemporarySettings>();
    ShowPreferences(nullptr);
    PreferencesWindow &window = PreferencesWindow::instance();
    textBox(window, "InsertBetweenFilesValue")->setText(typed);
    // Closing saves the window's settings.
    window.close();
    // The typed "StripFirstLines=1" did not become a key of its own.
    QCOMPARE(m_settings->value(QStringLiteral("Editing"), QStringLiteral("InsertBetweenFilesValue")), stored);
    QCOMPARE(m_settings->value(QStringLiteral("Editing"), QStringLiteral("StripFirstLines")), QStringLiteral("0"));
    QCOMPARE(m_settings->bytes().count('\n'), 23); // three section lines, two blank lines, eighteen keys
}

void SettingsWindowsTest::preferencesKeepOneSizeOnBothTabs()
{
    m_settings = std::make_unique<TemporarySettings>();
    ShowPreferences(nullptr);
    PreferencesWindow &window = PreferencesWindow::instance();
    QTabBar *tabs = control<QTabBar>(window, "TabStrip");
    QSize sizes[2];
    // Tab 1 first, then 0, so the second pass sees the window after a change back.
    for (int tab : {1, 0}) {
        tabs->setCurrentIndex(tab);
        QCoreApplication::sendPostedEvents(); // the layout's request to resize
        sizes[tab] = window.size();
        // Minimum and maximum both equal the size, so the window cannot be resized.
        QCOMPARE(window.minimumSize(), sizes[tab]);
        QCOMPARE(window.maximumSize(), sizes[tab]);
        // The frame of this tab has all the room it asks for.
        const QWidget *frame = control<QWidget>(window, tab == 0 ? "GeneralFrame" : "EditingFrame");
        QVERIFY(frame->isVisible());
        QVERIFY2(frame->width() >= frame->sizeHint().width() && frame->height() >= frame->sizeHint().height(),
                 qPrintable(QStringLiteral("tab %1").arg(tab)));
    }
    // Both tabs end up the same size.
    QCOMPARE(sizes[0], sizes[1]);
}

void SettingsWindowsTest::chooseInsertBetweenFile()
{
    m_settings = std::make_unique<TemporarySettings>("[Editing]\r\nInsertBetweenFiles=1\r\n"
                                                     "InsertBetweenFilesValue=/old.txt\r\n");
    ScriptedPlatform platform;
    // One answer is queued. The first click gets it; the second finds the queue empty and counts
    // as cancelled.
    platform.dialogAnswers.enqueue(ScriptedPlatform::chosen({QStringLiteral("/data/line.txt")}));
    PreferencesWindow &window = PreferencesWindow::instance();
    QPushButton *choose = control<QPushButton>(window, "ChooseInsertBetweenFile");
    choose->click();
    QCOMPARE(textBox(window, "InsertBetweenFilesValue")->text(), QStringLiteral("/data/line.txt"));
    choose->click(); // cancelled
    // A cancel leaves the chosen path in place.
    QCOMPARE(textBox(window, "InsertBetweenFilesValue")->text(), QStringLiteral("/data/line.txt"));

    // Both clicks opened a dialog, and the first request is checked.
    QCOMPARE(platform.dialogs.size(), 2);
    const ScriptedPlatform::DialogRequest asked = platform.dialogs.constFirst();
    QCOMPARE(asked.kind, QStringLiteral("open"));
    QCOMPARE(asked.request.title, QStringLiteral("Choose File"));
    // The dialog starts in ProgramFolder(). As the last check shows, the folder is not remembered
    // under Commondialog.
    QCOMPARE(asked.request.initialFolder, ProgramFolder());
    QCOMPARE(asked.request.filter, QStringLiteral("Supported Files|*.doc;*.rtf;*.dot;*.txt;*.log;*.csv|All Files|*.*"));
    QVERIFY(!m_settings->bytes().contains("Commondialog"));
}

void SettingsWindowsTest::editingOptionsLoadTheWindowHidden()
{
    // InsertBetweenFiles=2 is grayed, and RemoveByteOrderMarks=yes is no state at all.
    m_settings = std::make_unique<TemporarySettings>(
        "[Editing]\r\nStripFirstLines=1\r\nStripFirstLinesValue=2\r\nSkipFirstFile=1\r\nStripLastLines=0\r\n"
        "StripLastLinesValue=5\r\nInsertBetweenFiles=2\r\nInsertBetweenFilesValue=/sep.txt\r\n"
        "EnsureFinalLineBreak=1\r\nRemoveByteOrderMarks=yes\r\nPageBreakBetweenFiles=1\r\nKeepPageLayout=1\r\n"
        "BookmarkEachDocument=0\r\nContentsPage=1\r\nStartOnOddPage=0\r\nRestartNumbering=1\r\n");
    // Nothing is loaded before the call. CurrentEditingOptions loads the window, hidden, to read
    // from it.
    QVERIFY(!PreferencesWindow::isLoaded());
    const EditingOptions options = CurrentEditingOptions();
    QVERIFY(PreferencesWindow::isLoaded());
    QVERIFY(!PreferencesWindow::instance().isVisible());
    QVERIFY(options.stripFirstLines);
    QCOMPARE(options.stripFirstLinesValue, QStringLiteral("2"));
    QVERIFY(options.skipFirstFile);
    QVERIFY(!options.stripLastLines);
    QCOMPARE(options.stripLastLinesValue, QStringLiteral("5"));
    QVERIFY(!options.insertBetweenFiles); // grayed counts as off
    QCOMPARE(options.insertBetweenFilesValue, QStringLiteral("/sep.txt"));
    QVERIFY(options.ensureFinalLineBreak);
    QVERIFY(!options.removeByteOrderMarks); // not a state: stays cleared
    QVERIFY(options.pageBreakBetweenFiles);
    QVERIFY(options.keepPageLayout);
    QVERIFY(!options.bookmarkEachDocument);
    QVERIFY(options.contentsPage);
    QVERIFY(!options.oddPageStart);
    QVERIFY(options.restartNumbering);
}

void SettingsWindowsTest::discardingWritesNothing()
{
    m_settings = std::make_unique<TemporarySettings>();
    // Boxes are changed on both windows before they are discarded.
    box(PreferencesWindow::instance(), "SkipFirstFileOption")->setCheckState(Qt::Checked);
    box(TipsWindow::instance(), "ShowAtStartup")->setCheckState(Qt::Checked);
    PreferencesWindow::discard();
    TipsWindow::discard();
    QVERIFY(!m_settings->exists());
    QVERIFY(!PreferencesWindow::isLoaded());
}

// A full disk (a file size limit below the file's size): the user hears of it once per run of
// failures, with the file's path, and the file keeps its bytes.
void SettingsWindowsTest::aSaveTheDiskCannotTakeIsToldOnce()
{
    ScriptedPlatform platform;
    // The file holds 35 bytes, and with a 16-byte limit writing the lock already fails, as the
    // message shows.
    m_settings = std::make_unique<TemporarySettings>("[Editing]\r\nStripFirstLinesValue=7\r\n");
    const QByteArray before = m_settings->bytes();
    PreferencesWindow &window = PreferencesWindow::instance();
    box(window, "SkipFirstFileOption")->setCheckState(Qt::Checked);
    {
        // The braces end the limit before the second close, which is then expected to save.
        const FileSizeLimit limit(16);
        window.close();
    }
    QCOMPARE(m_settings->bytes(), before);
    QCOMPARE(platform.messages.size(), 1);
    // arg fills both %1 markers, once for the file and once inside the lock name.
    QCOMPARE(platform.messages[0].text, QStringLiteral("Unable to save settings; %1: \"%1.lock\" cannot be created: "
                                                       "File too large").arg(m_settings->path));
    QCOMPARE(platform.messages[0].icon, MessageIcon::Exclamation);

    // Without the limit the same window saves, and no second message follows.
    window.close();
    QCOMPARE(m_settings->value(QStringLiteral("Editing"), QStringLiteral("SkipFirstFile")), QStringLiteral("1"));
    QCOMPARE(platform.messages.size(), 1);
}

void SettingsWindowsTest::tipNumber_data()
{
    QTest::addColumn<int>("count");
    // r is the random value that TipNumber scales by count.
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("expected");
    // The rows match count × r rounded half to even, with 0 turned into 1. For example, 4 × 0.125
    // = 0.5 gives 0 and so tip 1, 4 × 0.625 = 2.5 gives 2, and 4 × 0.875 = 3.5 gives 4.
    QTest::newRow("r 0 gives tip 1") << 10 << 0.0f << 1;
    QTest::newRow("below a half gives tip 1") << 10 << 0.04f << 1;
    QTest::newRow("0.5 rounds to even 0, then 1") << 4 << 0.125f << 1;
    QTest::newRow("1.5 rounds to 2") << 4 << 0.375f << 2;
    QTest::newRow("2.5 rounds to 2") << 4 << 0.625f << 2;
    QTest::newRow("3.5 rounds to 4") << 4 << 0.875f << 4;
    QTest::newRow("top of the range") << 4 << 0.99f << 4;
    QTest::newRow("count 1") << 1 << 0.7f << 1;
    QTest::newRow("count 0") << 0 << 0.7f << 1;
    // -3 × 0.1 = -0.3 rounds to 0, which becomes 1. -3 × 0.5 = -1.5 rounds to even -2, which is
    // kept.
    QTest::newRow("negative count, small r") << -3 << 0.1f << 1;
    QTest::newRow("negative count") << -3 << 0.5f << -2;
    // 32767 × 0.9999 is about 32763.7, which rounds to 32764.
    QTest::newRow("largest count") << 32767 << 0.9999f << 32764;
}

void SettingsWindowsTest::tipNumber()
{
    QFETCH(int, count);
    QFETCH(float, r);
    QFETCH(int, expected);
    QCOMPARE(TipNumber(count, r), expected);
}

void SettingsWindowsTest::randomTip_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<float>("r");
    QTest::addColumn<QString>("expected");
    // The same three tips appear in each row, so rows differ only in Count and r.
    const QByteArray tips = "Tip1=First\r\nTip2=Second\r\nTip3=Third\r\n";
    QTest::newRow("no file") << QByteArray() << 0.5f << TipsErrorText;
    QTest::newRow("last tip") << "[Tips]\r\nCount=3\r\n" + tips << 0.9f << "Third";
    QTest::newRow("middle tip") << "[Tips]\r\nCount=3\r\n" + tips << 0.5f << "Second";
    // 5 × 0.9 = 4.5 rounds to even 4, and Tip4 does not exist.
    QTest::newRow("count beyond the tips") << "[Tips]\r\nCount=5\r\n" + tips << 0.9f << TipsErrorText;
    // -1.5 rounds to -2, a tip that does not exist, while -0.3 rounds to 0 and so to tip 1.
    QTest::newRow("negative count") << "[Tips]\r\nCount=-3\r\n" + tips << 0.5f << TipsErrorText;
    QTest::newRow("negative count near 0") << "[Tips]\r\nCount=-3\r\n" + tips << 0.1f << "First";
    QTest::newRow("count 0") << "[Tips]\r\nCount=0\r\n" + tips << 0.9f << "First";
    // A missing or non-numeric Count acts as 0, leading to tip 1.
    QTest::newRow("count missing") << "[Tips]\r\n" + tips << 0.9f << "First";
    QTest::newRow("count not a number") << "[Tips]\r\nCount=many\r\n" + tips << 0.9f << "First";
    // An empty tip shows the error text, as a missing one does.
    QTest::newRow("empty tip") << QByteArray("[Tips]\r\nCount=1\r\nTip1=\r\n") << 0.9f << TipsErrorText;
}

void SettingsWindowsTest::randomTip()
{
    QFETCH(QByteArray, content);
    QFETCH(float, r);
    QFETCH(QString, expected);
    m_settings = std::make_unique<TemporarySettings>(content);
    // The fixed r replaces the random source for this test, and cleanup clears it.
    TipsWindow::setRandomSource([r] { return r; });
    QCOMPARE(tipShown(), expected);
}

void SettingsWindowsTest::tipsShowAtStartupIsWrittenOnUnload()
{
    m_settings = std::make_unique<TemporarySettings>("[Tips]\r\nCount=2\r\nTip1=One\r\nTip2=Two\r\n");
    // 0.1 × 2 = 0.2 rounds to 0, so the window shows tip 1, "One".
    TipsWindow::setRandomSource([] { return 0.1f; });
    ShowTipOfTheDay();
    TipsWindow &window = TipsWindow::instance();
    QVERIFY(window.isVisible());
    QVERIFY(!window.isModal());
    // There is no ShowAtStartup key, so the box starts unticked.
    QCOMPARE(box(window, "ShowAtStartup")->checkState(), Qt::Unchecked);
    QCOMPARE(tipShown(), QStringLiteral("One"));

    TipsWindow::setRandomSource([] { return 0.9f; });
    ShowTipOfTheDay(); // showing a loaded window keeps its tip
    QCOMPARE(tipShown(), QStringLiteral("One"));
    // Next moves on to the following tip.
    QTest::mouseClick(control<QPushButton>(window, "NextTipButton"), Qt::LeftButton);
    QCOMPARE(tipShown(), QStringLiteral("Two"));

    // Ticks the box. The key reaches the file when Close unloads the window.
    QTest::mouseClick(box(window, "ShowAtStartup"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(window, "CloseButton"), Qt::LeftButton);
    QVERIFY(!TipsWindow::isLoaded());
    QCOMPARE(m_settings->value(QStringLiteral("Tips"), QStringLiteral("ShowAtStartup")), QStringLiteral("1"));
    // instance() loads a new window, which reads the key back as ticked.
    QVERIFY(TipsWindow::instance().showsAtStartup());
}

void SettingsWindowsTest::distributedSettingsHoldOnlyGoodTips()
{
    // DISTRIBUTED_SETTINGS is the path of the settings file shipped with the program, fixed at
    // build time.
    QFile file(QStringLiteral(DISTRIBUTED_SETTINGS));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Equal counts mean every LF is part of a CR LF pair.
    QCOMPARE(content.count('\n'), content.count("\r\n"));
    // Trimming drops the final line end, so the split gives one entry per line.
    const QList<QByteArray> lines = content.trimmed().split('\n');
    QCOMPARE(lines.constFirst().trimmed(), QByteArray("[Tips]"));

    const QString path = QStringLiteral(DISTRIBUTED_SETTINGS);
    const int count = ReadIniString(QStringLiteral("Tips"), QStringLiteral("Count"), path).toInt();
    QVERIFY(count >= 25);
    QCOMPARE(lines.size(), count + 2); // the section, Count and the tips: nothing else
    for (int number = 1; number <= count; ++number) {
        // Tips must be in order, with Tip1 on the third line.
        const QByteArray line = lines[number + 1].trimmed();
        QVERIFY2(line.startsWith("Tip" + QByteArray::number(number) + '='), line.constData());
        const QString tip = ReadIniString(QStringLiteral("Tips"), QStringLiteral("Tip%1").arg(number), path);
        QVERIFY(!tip.isEmpty());
        // Reads stop at 254 characters, so a tip of 254 or more could not be shown whole.
        QVERIFY2(tip.size() < 254, qPrintable(tip));
    }
}

void SettingsWindowsTest::aboutWindow()
{
    // The platform records links instead of opening them.
    ScriptedPlatform platform;
    ShowAbout(nullptr);
    AboutWindow &window = AboutWindow::instance();
    QVERIFY(window.isVisible());
    // Unlike the tips window, this one is modal.
    QVERIFY(window.isModal());
    QCOMPARE(control<QLabel>(window, "ProgramVersion")->text(), QStringLiteral("Quillary " QUILLARY_VERSION));
    QLabel *link = control<QLabel>(window, "LinkLabel");
    QCOMPARE(link->text(), QString::fromLatin1(Version::MakerUrl));
    // Clicking the label asks the platform to open its link.
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(platform.opened, QStringList{QString::fromLatin1(Version::MakerUrl)});
    QTest::keyClick(&window, Qt::Key_Escape);
    // Escape unloads the window as well as closing it.
    QVERIFY(!AboutWindow::isLoaded());
}

// QTEST_MAIN builds main() around this class and runs its private slots as test functions.
QTEST_MAIN(SettingsWindowsTest)
#include "settings_windows_test.moc"

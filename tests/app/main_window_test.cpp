/*
 * Drives a shown MainWindow through its menus, actions, toolbar buttons, list view and dialogs,
 * and checks the effects on its FileList and on a ScriptedPlatform. The platform records messages,
 * popups, opened files, shown properties, clipboard text and dialogs, and answers questions,
 * popups and file dialogs from queues the tests fill beforehand. Before each test, init builds
 * temporary settings, a temporary folder, the platform and a visible window, and cleanup tears
 * them down in reverse order. Helpers fill the list, find actions by object name, read the listed
 * paths in row order and click rows by their 1-based position. Two data-driven tests cover the
 * status explanations and the question asked before a changed list is lost.
 */
#include "app/list_view.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/window_placement.h"
#include "file_size_limit.h"
#include "filelist/missing_row_delegate.h"
#include "open_new_list.h"
#include "persistence/list_file.h"
#include "scripted_platform.h"
#include "settings/settings_file.h"
#include "temporary_settings.h"
#include "test_files.h"
#include "widgets/pictures.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStyleOptionViewItem>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTableView>

#include <functional>
#include <optional>

namespace {

// Compared word for word with the message the Check List button's main part gives, so any change
// in the window's wording must be made here too.
const QString checkListHint = QStringLiteral("Please, select one of the check-tools by clicking on the arrow.");
// The explanations use "\r" as their line break and are compared exactly. The data rows expect Red
// for zero or one row, whether or not the file exists.
const QString redExplanation = QStringLiteral(
    "Status: Red\r\rThis status indicates that your list cannot be merged this way.\r\r"
    "Possible Reasons:\r-There are not enough items in your list.");
// Expected for two or more rows whose files all exist; the same file listed twice still counts as
// green.
const QString greenExplanation =
    QStringLiteral("Status: Green\r\rThis status indicates that there is nothing wrong with your list.");
// Expected for two rows whose files are both missing; the plural wording goes with the count, and
// the singular form is checked in missingFileGreysItsRowAndTurnsTheStatusOrange.
const QString orangeExplanation =
    QStringLiteral("Status: Orange\r\r2 listed files are missing. Use Remove Dead Files, or add them again.");

// Makes the protected styling of a row visible to the test.
struct RowStyleProbe : MissingRowDelegate {
    using MissingRowDelegate::initStyleOption;
};

} // namespace

// Each slot runs against a fresh window, platform, folder and settings, so no test sees another's
// list, recent lists or queued answers.
class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test slot; a failed QVERIFY here skips that slot.
    void init();
    // Runs after every test slot, including failed ones, so windows and temporary files do not
    // pile up.
    void cleanup();
    void namedControlsAndMenus();
    void toolbarDispatchByIndexAndKey();
    void saveListAsEnabledOnlyWithAListFile();
    void listPopupShowsFilePropertiesThenRestoresPreferences();
    void deleteButtonRightClickShowsPopupAndRemovesNothing();
    // QTest runs statusExplanations once for each row this fills in.
    void statusExplanations_data();
    void statusExplanations();
    void commandsWithoutSelectionDoNothing();
    void openAndPropertiesActOnSelectedRow();
    void readMeMissingShowsError();
    void deleteShortcutRemovesSelectedRow();
    void moveCommandsSelectTheMovedRow();
    void clearListAsksFirst();
    void shiftAndControlClicksSelectSeveralRows();
    void keysMoveAScatteredSelection();
    void draggedRowsMoveToTheDropLine();
    void deleteThenUndoBringsThreeRowsBack();
    void cutAndPasteThreeRows();
    void removeDuplicatesThenUndo();
    void undoItemsNameTheStep();
    void openListEmptiesTheHistory();
    void headerClicksSortAndUndo();
    void enterOpensAndMenuKeyShowsThePopup();
    void listHasTheFocusAndGrowsWithTheWindow();
    void windowPlacementIsRestoredFromSettings();
    // Fills one row per command and case; askBeforeLosingChanges runs once per row.
    void askBeforeLosingChanges_data();
    void askBeforeLosingChanges();
    void captionMarksUnsavedChanges();
    void sessionEndAsksOnce();
    void recentLists();
    void missingFileGreysItsRowAndTurnsTheStatusOrange();
    void renamedOrReplacedFilesAreNoticed();
    void listOverTooManyFoldersLooksOnActivation();
    void emptyListShowsHowToFillIt();
    void tabMovesBetweenControlsAndLeavesTheSelection();
    void keysMoveAndSelectAfterOpeningAList();
    void deleteWithNothingSelectedRemovesTheCurrentRow();
    void addingSelectsTheFirstAddedRow();
    void changeListTypeFromTheViewMenu();

private:
    // Replaces whatever list the window holds with a new Text list of the given paths, in the
    // given order.
    void fillList(const QStringList &paths);
    QAction *action(const QString &name) const;
    QStringList paths() const;
    // Takes a 1-based position, as the window's selection methods do, and returns a point in
    // viewport coordinates.
    QPoint rowCenter(int position) const;
    void clickRow(int position, Qt::KeyboardModifiers modifiers = {});
    // Only builds a path inside the temporary folder; nothing is created, so the result can serve
    // as a missing file.
    QString fileIn(const QString &name) const { return m_dir->filePath(name); }
    // Creates a small file so the path counts as present for status and watching checks.
    QString makeFile(const QString &name) const;
    // The entries' captions of the Recent Lists menu as the File menu shows it.
    QStringList recentListCaptions() const;

    // The temporary settings stand for the whole test; windowPlacementIsRestoredFromSettings and
    // recentLists write and read them directly.
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects everything the window asks of the platform; its queues of answers are read in
    // order, one per question, popup or dialog.
    std::unique_ptr<ScriptedPlatform> m_platform;
    // Tests that build a second window assign a new one here; the new window is constructed before
    // the old one is destroyed.
    std::unique_ptr<MainWindow> m_window;
};

void MainWindowTest::init()
{
    // Created before the window, so the window is constructed while these settings are in place.
    m_settings = std::make_unique<TemporarySettings>();
    m_dir = std::make_unique<QTemporaryDir>();
    // Without a usable folder, makeFile and fileIn have nowhere to put files, so the test stops
    // here.
    QVERIFY(m_dir->isValid());
    // Created before the window, so everything the window asks during construction and afterwards
    // is recorded by this platform.
    m_platform = std::make_unique<ScriptedPlatform>();
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    // Mouse clicks, focus and visual row rectangles need a window that is actually on screen;
    // waiting here keeps them from acting on a window not yet laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The window goes first, so it is destroyed while the platform, folder and settings it was built
// with still exist.
void MainWindowTest::cleanup()
{
    m_window.reset();
    m_platform.reset();
    m_dir.reset();
    m_settings.reset();
}

QString MainWindowTest::makeFile(const QString &name) const
{
    const QString path = fileIn(name);
    // writeFileOrFail reports a test failure itself if the file cannot be written.
    writeFileOrFail(path, "text\n");
    return path;
}

QStringList MainWindowTest::recentListCaptions() const
{
    // No menu is really opened in the test, so aboutToShow is sent by hand to let the File menu
    // refresh its Recent Lists entries first.
    Q_EMIT m_window->findChild<QMenu *>(QStringLiteral("FileMenu"))->aboutToShow();
    QStringList captions;
    // Separators are skipped so the result holds only the list entries and the Clear Recent Lists
    // item.
    for (QAction *entry : m_window->findChild<QMenu *>(QStringLiteral("FileRecentLists"))->actions())
        if (!entry->isSeparator())
            captions << entry->text();
    return captions;
}

void MainWindowTest::fillList(const QStringList &paths)
{
    // Starting a new list drops the previous rows, so each call gives exactly the paths passed in.
    m_window->fileList().StartNewList(ListType::Text);
    for (const QString &path : paths)
        m_window->fileList().AppendListItem(path);
    // Called after all appends so the count, size and status shown reflect the finished list.
    m_window->fileList().UpdateListInfo();
}

QAction *MainWindowTest::action(const QString &name) const
{
    // Finds actions by object name anywhere under the window; a name that is not found yields
    // null, which the callers then dereference.
    return m_window->findChild<QAction *>(name);
}

QStringList MainWindowTest::paths() const
{
    QStringList all;
    // Paths in row order, so comparisons with a QStringList check both the contents and the order
    // of the list.
    for (const ListRow &row : m_window->fileList().rows())
        all << row.path();
    return all;
}

QPoint MainWindowTest::rowCenter(int position) const
{
    // Position 1 is model row 0; for example position 4 gives the centre of model row 3's
    // rectangle.
    return m_window->listView()->visualRect(m_window->fileList().index(position - 1, 0)).center();
}

void MainWindowTest::clickRow(int position, Qt::KeyboardModifiers modifiers)
{
    // Clicks on the viewport, not the view, because visualRect is in viewport coordinates and the
    // view's own mouse handling is reached through it.
    QTest::mouseClick(m_window->listView()->viewport(), Qt::LeftButton, modifiers, rowCenter(position));
}

void MainWindowTest::namedControlsAndMenus()
{
    // The "[*]" is the placeholder Qt replaces with an asterisk while the window is marked
    // modified.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary[*]"));
    for (const char *name : {"ListView", "ListTypeValue", "ListCountValue", "ListSizeValue", "ListTypeImage",
                             "ChangeListType", "ListInfoLabel", "UpButton", "DownButton", "DeleteButton",
                             "OpenButton", "PropertiesButton", "ControlPanel", "InfoPanel", "StatusBar",
                             "CancelLabel", "CancelOverlay", "AddFilesProgressBar", "Toolbar"})
        QVERIFY2(m_window->findChild<QWidget *>(QString::fromLatin1(name)), name);
    // Before any list is started the type label shows a question mark.
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("ListTypeValue"))->text(), QStringLiteral("?"));
    // The progress bar and cancel overlay stay hidden until an add of files runs.
    QVERIFY(m_window->addFilesProgressBar()->isHidden());
    QVERIFY(m_window->cancelOverlay()->isHidden());

    const QMenuBar *bar = m_window->menuBar();
    QStringList titles;
    for (QAction *menu : bar->actions())
        titles << menu->text();
    // The menu bar must hold exactly these four menus, in this order, with their mnemonics.
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));

    // Each action's object name, its caption with the "&" mnemonic, and its shortcut; an empty
    // QKeySequence means the action must have no shortcut.
    const struct {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
    } items[] = {
        {"FileNewList", "&New List", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"FileSaveListAs", "Save List &As...", QKeySequence()},
        {"FileJoinFiles", "&Join Files!", QKeySequence(Qt::Key_F5)},
        {"FileExit", "&Exit", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"ClipboardCopyList", "Copy &List", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"RemoveItemsClearList", "&Clear List", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {"RemoveItemsRemoveDeadFiles", "Remove D&ead Files", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"EditSortWizard", "&Sort Wizard", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"EditPreferences", "&Preferences", QKeySequence()},
        {"ViewListInfo", "&List Info", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"HelpManual", "&Read Me", QKeySequence(Qt::Key_F1)},
        {"HelpAbout", "&About...", QKeySequence()},
    };
    // A missing action fails with its name; otherwise caption and shortcut must both match
    // exactly.
    for (const auto &item : items) {
        QAction *found = action(QString::fromLatin1(item.name));
        QVERIFY2(found, item.name);
        QCOMPARE(found->text(), QString::fromLatin1(item.caption));
        QCOMPARE(found->shortcut(), item.shortcut);
    }
}

// Button indices and drop-down keys both reach the commands of the toolbar; wrong ones are
// ignored.
void MainWindowTest::toolbarDispatchByIndexAndKey()
{
    // "/a" is listed twice so the duplicates check has exactly one row to remove, leaving 3 rows
    // to become 2.
    fillList({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/a")});

    // The main part of "Check List" only explains; its arrow entries run the checks.
    auto *checkList = m_window->findChild<QToolButton *>(QStringLiteral("ToolbarButton6"));
    QVERIFY(checkList);
    QCOMPARE(checkList->text(), QStringLiteral("Check List"));
    QCOMPARE(checkList->popupMode(), QToolButton::MenuButtonPopup);
    // Clicking the main part only gives the hint; the list still has its three rows afterwards.
    checkList->click();
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text, checkListHint);
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Information);
    QCOMPARE(m_window->fileList().count(), 3);

    // Dispatch by key alone, as the drop-down does: one of the two "/a" rows goes, and the message
    // counts 1.
    m_window->toolbarEntryClicked(QStringLiteral("CheckForDupes"));
    QCOMPARE(m_window->fileList().count(), 2);
    QCOMPARE(m_platform->messages.constLast().text, QStringLiteral("Operation Complete!\rItems Removed: 1"));

    // Entries are told apart by key: the menu carries them.
    QStringList keys;
    // Each drop-down entry carries its key in its data, which is how entries are told apart.
    for (QAction *entry : checkList->menu()->actions())
        keys << entry->data().toString();
    QCOMPARE(keys, (QStringList{"CheckForDupes", "CheckForDead"}));
    // The second entry is CheckForDead; the test expects both remaining paths to count as dead, so
    // the list ends empty and the message counts 2.
    checkList->menu()->actions().at(1)->trigger();
    QCOMPARE(m_window->fileList().count(), 0);
    QCOMPARE(m_platform->messages.constLast().text, QStringLiteral("Operation Complete!\rItems Removed: 2"));

    // Indices 0 and 8 lie outside buttons 1 to 7 and the key is unknown; none of the three may
    // produce a message.
    const qsizetype messagesBefore = m_platform->messages.size();
    m_window->toolbarButtonClicked(8);
    m_window->toolbarButtonClicked(0);
    m_window->toolbarEntryClicked(QStringLiteral("NoSuchKey"));
    QCOMPARE(m_platform->messages.size(), messagesBefore);
}

// Save List As is enabled only when the list has a file; its state is refreshed when the File menu
// is about to show, hence the signal before each check.
void MainWindowTest::saveListAsEnabledOnlyWithAListFile()
{
    QMenu *fileMenu = m_window->findChild<QMenu *>(QStringLiteral("FileMenu"));
    QAction *saveAs = action(QStringLiteral("FileSaveListAs"));
    Q_EMIT fileMenu->aboutToShow();
    QVERIFY(!saveAs->isEnabled());
    // Giving the list a path also changes the caption, which shows only the file name.
    m_window->fileList().setListPath(QStringLiteral("/lists/work.qly"));
    Q_EMIT fileMenu->aboutToShow();
    QVERIFY(saveAs->isEnabled());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (work.qly)[*]"));
}

void MainWindowTest::listPopupShowsFilePropertiesThenRestoresPreferences()
{
    // Two rows, with row 2 selected, so File Properties has a row to act on.
    fillList({QStringLiteral("/data/one.txt"), QStringLiteral("/data/two.txt")});
    m_window->selectRow(2);
    // The popup is answered with the EditPreferences action; the test expects File Properties for
    // row 2 and, afterwards, the action's usual caption back.
    m_platform->popupChoices.enqueue(QStringLiteral("EditPreferences"));
    // Right-click on the centre of row 2 (model row 1), which shows the Edit menu as a popup.
    QTest::mouseClick(m_window->listView()->viewport(), Qt::RightButton, {},
                      m_window->listView()->visualRect(m_window->fileList().index(1, 0)).center());

    QCOMPARE(m_platform->popups.size(), 1);
    QCOMPARE(m_platform->popups.at(0).menuName, QStringLiteral("EditMenu"));
    // The popup's last caption is File Properties, while EditPreferences again reads
    // "&Preferences" after the popup.
    QCOMPARE(m_platform->popups.at(0).captions.constLast(), QStringLiteral("&File Properties"));
    QCOMPARE(m_platform->propertiesShown, QStringList{QStringLiteral("/data/two.txt")});
    QCOMPARE(action(QStringLiteral("EditPreferences"))->text(), QStringLiteral("&Preferences"));
}

void MainWindowTest::deleteButtonRightClickShowsPopupAndRemovesNothing()
{
    fillList({QStringLiteral("/a"), QStringLiteral("/b")});
    m_window->selectRow(1);
    auto *deleteButton = m_window->findChild<PictureButton *>(QStringLiteral("DeleteButton"));

    // While the right button is down the delete button shows its pressed picture; releasing it
    // restores the normal picture.
    QTest::mousePress(deleteButton, Qt::RightButton);
    QVERIFY(deleteButton->showsPressedPicture());
    QTest::mouseRelease(deleteButton, Qt::RightButton);
    QVERIFY(!deleteButton->showsPressedPicture());
    // The right-click shows the Remove Items menu as a popup; with no choice queued nothing is
    // chosen, so both rows stay.
    QCOMPARE(m_platform->popups.size(), 1);
    QCOMPARE(m_platform->popups.at(0).menuName, QStringLiteral("EditRemoveItems"));
    QCOMPARE(m_window->fileList().count(), 2);

    // A left click deletes the selected row 1, leaving "/b" as the only row.
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    QCOMPARE(m_window->fileList().count(), 1);
    QCOMPARE(m_window->fileList().cell(1, FileList::FilepathCell), QStringLiteral("/b"));
}

void MainWindowTest::statusExplanations_data()
{
    // The icon is stored as an int so the enum can pass through QFETCH and be compared after a
    // cast.
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("filesExist");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::newRow("none") << 0 << true << redExplanation << int(MessageIcon::Error);
    QTest::newRow("one") << 1 << true << redExplanation << int(MessageIcon::Error);
    QTest::newRow("one missing") << 1 << false << redExplanation << int(MessageIcon::Error);
    QTest::newRow("two") << 2 << true << greenExplanation << int(MessageIcon::Information);
    QTest::newRow("two missing") << 2 << false << orangeExplanation << int(MessageIcon::Exclamation);
}

void MainWindowTest::statusExplanations()
{
    QFETCH(int, rows);
    QFETCH(bool, filesExist);
    QFETCH(QString, message);
    QFETCH(int, icon);
    auto *indicator = m_window->findChild<QLabel *>(QStringLiteral("StatusIndicator"));
    // Before the first list there is nothing to explain.
    QTest::mouseClick(indicator, Qt::LeftButton);
    QVERIFY(m_platform->messages.isEmpty());

    // QStringList(rows, path) repeats one path rows times; with filesExist the file is created,
    // otherwise "gone" is never made and every row is missing.
    fillList(QStringList(rows, filesExist ? makeFile(QStringLiteral("present.txt")) : fileIn(QStringLiteral("gone"))));
    // Clicking the status indicator explains the current status in one message with the matching
    // icon.
    QTest::mouseClick(indicator, Qt::LeftButton);
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text, message);
    QCOMPARE(int(m_platform->messages.at(0).icon), icon);
}

// With nothing selected, none of these one-row commands or side buttons may change the list, open
// a file, show properties or give a message.
void MainWindowTest::commandsWithoutSelectionDoNothing()
{
    fillList({QStringLiteral("/a"), QStringLiteral("/b")});
    // Clearing the selection after filling ensures no row is selected, whatever the list selects
    // itself.
    m_window->listView()->selectionModel()->clear();
    for (const char *name : {"RemoveItemsRemoveItem", "MoveSelectedItemMoveItemUp", "MoveSelectedItemMoveItemDown",
                             "ViewFileProperties", "ClipboardCut", "ClipboardCopy"})
        action(QString::fromLatin1(name))->trigger();
    for (const char *name : {"UpButton", "DownButton", "DeleteButton", "OpenButton", "PropertiesButton"})
        QTest::mouseClick(m_window->findChild<QWidget *>(QString::fromLatin1(name)), Qt::LeftButton);
    QCOMPARE(m_window->fileList().count(), 2);
    QCOMPARE(m_window->fileList().cell(1, FileList::FilepathCell), QStringLiteral("/a"));
    QVERIFY(m_platform->opened.isEmpty());
    QVERIFY(m_platform->propertiesShown.isEmpty());
    QVERIFY(m_platform->messages.isEmpty());
}

// Open and Properties act on the selected row 2; a later click and double-click on row 1 open that
// row instead.
void MainWindowTest::openAndPropertiesActOnSelectedRow()
{
    fillList({QStringLiteral("/a/first.txt"), QStringLiteral("/a/second.txt")});
    m_window->selectRow(2);
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("OpenButton")), Qt::LeftButton);
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("PropertiesButton")), Qt::LeftButton);
    QCOMPARE(m_platform->opened, QStringList{QStringLiteral("/a/second.txt")});
    QCOMPARE(m_platform->propertiesShown, QStringList{QStringLiteral("/a/second.txt")});

    // Model row 0 is position 1, the first file.
    const QRect firstRow = m_window->listView()->visualRect(m_window->fileList().index(0, 0));
    QTest::mouseClick(m_window->listView()->viewport(), Qt::LeftButton, {}, firstRow.center());
    QTest::mouseDClick(m_window->listView()->viewport(), Qt::LeftButton, {}, firstRow.center());
    QCOMPARE(m_platform->opened.constLast(), QStringLiteral("/a/first.txt"));
}

void MainWindowTest::readMeMissingShowsError()
{
    // The Read Me is looked for in the program folder; removing it first forces the missing case
    // regardless of what was there.
    const QString readMe = ProgramFolder() + QStringLiteral("/ReadMe.htm");
    QFile::remove(readMe);
    // With the file gone, Help opens nothing and shows one error message.
    action(QStringLiteral("HelpManual"))->trigger();
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text, QStringLiteral("Unable to find (ReadMe.htm) document!"));
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Error);
    QVERIFY(m_platform->opened.isEmpty());

    // An empty file is enough: only its presence is checked before it is opened.
    QFile file(readMe);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    action(QStringLiteral("HelpManual"))->trigger();
    // Removed straight after the trigger so the program folder is left as found even if a later
    // check fails.
    QFile::remove(readMe);
    QCOMPARE(m_platform->opened, QStringList{readMe});
    // Still one message: opening an existing Read Me adds none.
    QCOMPARE(m_platform->messages.size(), 1);
}

void MainWindowTest::deleteShortcutRemovesSelectedRow()
{
    fillList({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
    // Row 2 is selected, the window is activated and the list focused, so the key event reaches
    // the list's shortcut.
    m_window->selectRow(2);
    m_window->activateWindow();
    m_window->listView()->setFocus();
    QTest::keyClick(m_window->listView(), Qt::Key_Delete);
    QCOMPARE(m_window->fileList().count(), 2);
    // After deleting "/b", the old row 3 "/c" becomes row 2 and the count label reads 2.
    QCOMPARE(m_window->fileList().cell(2, FileList::FilepathCell), QStringLiteral("/c"));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("ListCountValue"))->text(), QStringLiteral("2"));
}

void MainWindowTest::moveCommandsSelectTheMovedRow()
{
    fillList({QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3")});
    m_window->selectRow(3);
    // Moving row 3 up makes it row 2 and keeps it selected.
    action(QStringLiteral("MoveSelectedItemMoveItemUp"))->trigger();
    QCOMPARE(m_window->selectedPosition(), 2);
    QCOMPARE(m_window->fileList().cell(2, FileList::FilepathCell), QStringLiteral("/3"));
    // The first Up click brings the row to position 1; the second finds it at the top and leaves
    // it there.
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("UpButton")), Qt::LeftButton);
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("UpButton")), Qt::LeftButton);
    QCOMPARE(m_window->selectedPosition(), 1);
    QCOMPARE(m_window->fileList().cell(1, FileList::FilepathCell), QStringLiteral("/3"));
    // After a button click the focus goes back to the list.
    QVERIFY(m_window->listView()->hasFocus());
}

void MainWindowTest::clearListAsksFirst()
{
    fillList({QStringLiteral("/a"), QStringLiteral("/b")});
    // Answers are used in order: No keeps the list on the first Clear List, Yes empties it on the
    // second.
    m_platform->messageAnswers << MessageAnswer::No << MessageAnswer::Yes;
    action(QStringLiteral("RemoveItemsClearList"))->trigger();
    QCOMPARE(m_window->fileList().count(), 2);
    action(QStringLiteral("RemoveItemsClearList"))->trigger();
    QCOMPARE(m_window->fileList().count(), 0);
    QCOMPARE(m_platform->messages.size(), 2);
    // Both attempts ask the same Yes/No question with the question icon.
    QCOMPARE(m_platform->messages.at(0).text, QStringLiteral("Are you sure you would like to clear your list?"));
    QCOMPARE(m_platform->messages.at(0).buttons, MessageButtons::YesNo);
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Question);
    // Clearing also refreshes the size label, down to "0 KB".
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("ListSizeValue"))->text(), QStringLiteral("0 KB"));
}

void MainWindowTest::shiftAndControlClicksSelectSeveralRows()
{
    fillList({"/1", "/2", "/3", "/4", "/5", "/6"});
    // Shift-click extends from row 2 to row 4, giving rows 2, 3 and 4.
    clickRow(2);
    clickRow(4, Qt::ShiftModifier);
    QCOMPARE(m_window->selectedPositions(), (QList<int>{2, 3, 4}));
    // Ctrl-click on 6 adds it and Ctrl-click on 3 takes it away, leaving 2, 4 and 6.
    clickRow(6, Qt::ControlModifier);
    clickRow(3, Qt::ControlModifier);
    QCOMPARE(m_window->selectedPositions(), (QList<int>{2, 4, 6}));
    // The one-row commands take the current row: the last one clicked and still selected.
    clickRow(4, Qt::ControlModifier);
    clickRow(4, Qt::ControlModifier);
    QCOMPARE(m_window->selectedPosition(), 4);
    // A plain click selects only row 4, so Shift+Down extends to 4 and 5.
    clickRow(4);
    m_window->listView()->setFocus();
    QTest::keyClick(m_window->listView(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_window->selectedPositions(), (QList<int>{4, 5}));
    // Ctrl+A selects all six rows.
    QTest::keyClick(m_window->listView(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_window->selectedPositions().size(), 6);
}

void MainWindowTest::keysMoveAScatteredSelection()
{
    fillList({"/1", "/2", "/3", "/4", "/5", "/6"});
    // Rows 2 and 5 are selected, two apart, so each move is traced separately.
    m_window->selectRows({2, 5});
    m_window->activateWindow();
    m_window->listView()->setFocus();
    const int stepsBefore = m_window->fileList().undoStack()->count();
    // Each selected row goes up one: "/2" to 1 and "/5" to 4, and the selection follows to 1 and
    // 4.
    QTest::keyClick(m_window->listView(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(paths(), (QStringList{"/2", "/1", "/3", "/5", "/4", "/6"}));
    QCOMPARE(m_window->selectedPositions(), (QList<int>{1, 4}));
    // Row 1 is already at the top and stays; only "/5" goes up, from 4 to 3.
    QTest::keyClick(m_window->listView(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(paths(), (QStringList{"/2", "/1", "/5", "/3", "/4", "/6"}));
    // With the selection at 1 and 3, both go down one, to 2 and 4.
    QTest::keyClick(m_window->listView(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(paths(), (QStringList{"/1", "/2", "/3", "/5", "/4", "/6"}));
    // Alt+End takes the selected rows to the bottom in their current order, "/2" then "/5", at
    // positions 5 and 6.
    QTest::keyClick(m_window->listView(), Qt::Key_End, Qt::AltModifier);
    QCOMPARE(paths(), (QStringList{"/1", "/3", "/4", "/6", "/2", "/5"}));
    QCOMPARE(m_window->selectedPositions(), (QList<int>{5, 6}));
    // Alt+Home takes them to the top in the same order, at positions 1 and 2.
    QTest::keyClick(m_window->listView(), Qt::Key_Home, Qt::AltModifier);
    QCOMPARE(paths(), (QStringList{"/2", "/5", "/1", "/3", "/4", "/6"}));
    QCOMPARE(m_window->selectedPositions(), (QList<int>{1, 2}));
    QVERIFY(m_window->listView()->hasFocus());
    // Each move is a step of its own.
    QCOMPARE(m_window->fileList().undoStack()->count(), stepsBefore + 5);
}

// A drop over the lower half of a row puts the dragged rows after it; the view's drop row shows
// the line and is reset after the drop.
void MainWindowTest::draggedRowsMoveToTheDropLine()
{
    fillList({"/1", "/2", "/3", "/4", "/5"});
    m_window->selectRows({1, 2});
    auto *view = static_cast<ListView *>(m_window->listView());
    // The events are sent directly rather than through a drag, so the test owns the mime data and
    // frees it afterwards.
    std::unique_ptr<QMimeData> drag(m_window->fileList().mimeData(view->selectionModel()->selectedIndexes()));
    // Over the lower half of row 4: the line stands between rows 4 and 5.
    const QPoint below4 = rowCenter(4) + QPoint(0, 2);
    // The enter event must be accepted for the view to take part in the move; its drop row then
    // reads 4.
    QDragEnterEvent enter(below4, Qt::MoveAction, drag.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(view->dropRow(), 4);
    QDropEvent drop(below4, Qt::MoveAction, drag.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(view->viewport(), &drop);
    // Rows 1 and 2 land after "/4": "/3", "/4", "/1", "/2", "/5", with the moved rows selected at
    // 3 and 4.
    QCOMPARE(paths(), (QStringList{"/3", "/4", "/1", "/2", "/5"}));
    QCOMPARE(m_window->fileList().count(), 5);
    QCOMPARE(m_window->selectedPositions(), (QList<int>{3, 4}));
    QCOMPARE(view->dropRow(), -1);
    // The drop is one undo step named after the drag and drop.
    QCOMPARE(action(QStringLiteral("EditUndo"))->text(), QStringLiteral("&Undo Drag and Drop"));
}

void MainWindowTest::deleteThenUndoBringsThreeRowsBack()
{
    fillList({"/1", "/2", "/3", "/4", "/5"});
    // The size label is read before the delete so it can be compared after undo.
    const QString size = m_window->findChild<QLabel *>(QStringLiteral("ListSizeValue"))->text();
    clickRow(1);
    clickRow(3, Qt::ControlModifier);
    clickRow(5, Qt::ControlModifier);
    m_window->activateWindow();
    m_window->listView()->setFocus();
    // Delete removes the three selected rows 1, 3 and 5, leaving "/2" and "/4".
    QTest::keyClick(m_window->listView(), Qt::Key_Delete);
    QCOMPARE(paths(), (QStringList{"/2", "/4"}));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("ListCountValue"))->text(), QStringLiteral("2"));
    // Ctrl+Z brings the three rows back in their old places, with the count, the size and the
    // selection restored.
    QTest::keyClick(m_window->listView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(paths(), (QStringList{"/1", "/2", "/3", "/4", "/5"}));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("ListCountValue"))->text(), QStringLiteral("5"));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("ListSizeValue"))->text(), size);
    QCOMPARE(m_window->selectedPositions(), (QList<int>{1, 3, 5}));
    // Ctrl+Y redoes the delete.
    QTest::keyClick(m_window->listView(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(paths(), (QStringList{"/2", "/4"}));
    // Ctrl+Shift+Z is the other redo shortcut; with nothing left to redo the list stays as it is.
    QTest::keyClick(m_window->listView(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(paths(), (QStringList{"/2", "/4"}));
}

void MainWindowTest::cutAndPasteThreeRows()
{
    fillList({"/1", "/2", "/3", "/4", "/5"});
    // The positions are given out of order; the clipboard still holds the rows in list order,
    // ending with "/4".
    m_window->selectRows({4, 1, 2});
    action(QStringLiteral("ClipboardCut"))->trigger();
    QCOMPARE(paths(), (QStringList{"/3", "/5"}));
    // Three rows give two "\r\n" separators and no line end after the last row.
    QCOMPARE(m_platform->clipboard.count(QStringLiteral("\r\n")), 2);
    QVERIFY(m_platform->clipboard.startsWith(QStringLiteral("QLY:1|")));
    QVERIFY(m_platform->clipboard.endsWith(QStringLiteral("|/4")));
    // With nothing selected after the cut, the pasted rows go to the end, positions 3 to 5, and
    // stay selected.
    action(QStringLiteral("ClipboardPaste"))->trigger();
    QCOMPARE(paths(), (QStringList{"/3", "/5", "/1", "/2", "/4"}));
    QCOMPARE(m_window->selectedPositions(), (QList<int>{3, 4, 5}));
    QCOMPARE(action(QStringLiteral("EditUndo"))->text(), QStringLiteral("&Undo Paste Item"));
    // Two undos: the first takes the paste back, the second restores the cut rows.
    action(QStringLiteral("EditUndo"))->trigger();
    action(QStringLiteral("EditUndo"))->trigger();
    QCOMPARE(paths(), (QStringList{"/1", "/2", "/3", "/4", "/5"}));

    // One row keeps the one-row entry, with no line end.
    m_window->selectRow(2);
    action(QStringLiteral("ClipboardCopy"))->trigger();
    // A single row is copied without any line end.
    QVERIFY(!m_platform->clipboard.contains(QLatin1Char('\n')));
    QVERIFY(m_platform->clipboard.endsWith(QStringLiteral("|/2")));
}

void MainWindowTest::removeDuplicatesThenUndo()
{
    // "/a" appears three times, at positions 1, 3 and 5.
    fillList({"/a", "/b", "/a", "/c", "/a"});
    m_window->activateWindow();
    m_window->listView()->setFocus();
    // Ctrl+Q keeps the last of the duplicates, so "/a" ends after "/c" where its last copy stood.
    QTest::keyClick(m_window->listView(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(paths(), (QStringList{"/b", "/c", "/a"}));
    // Ctrl+Z puts back both removed copies in their places, and the count label again reads 5.
    QTest::keyClick(m_window->listView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(paths(), (QStringList{"/a", "/b", "/a", "/c", "/a"}));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("ListCountValue"))->text(), QStringLiteral("5"));
}

void MainWindowTest::undoItemsNameTheStep()
{
    QAction *undo = action(QStringLiteral("EditUndo"));
    QAction *redo = action(QStringLiteral("EditRedo"));
    QVERIFY(undo && redo);
    // Undo has one shortcut; Redo has two, Ctrl+Shift+Z first and Ctrl+Y second.
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                     QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    fillList({"/a", "/b", "/a"});
    // Filling the list is itself undoable, so Undo is already enabled.
    QVERIFY(undo->isEnabled());
    m_window->toolbarEntryClicked(QStringLiteral("CheckForDupes"));
    // Undo's caption names the last step; a new step leaves nothing to redo.
    QCOMPARE(undo->text(), QStringLiteral("&Undo Remove Duplicated Files"));
    QVERIFY(!redo->isEnabled());
    undo->trigger();
    // After the undo, Redo carries the same step name, with its own mnemonic.
    QCOMPARE(redo->text(), QStringLiteral("R&edo Remove Duplicated Files"));
    // The four move commands use Alt with the arrow keys, Home and End.
    for (const auto &[name, shortcut] : {std::pair{"MoveSelectedItemMoveItemUp", Qt::ALT | Qt::Key_Up},
                                         std::pair{"MoveSelectedItemMoveItemDown", Qt::ALT | Qt::Key_Down},
                                         std::pair{"MoveSelectedItemMoveToTop", Qt::ALT | Qt::Key_Home},
                                         std::pair{"MoveSelectedItemMoveToBottom", Qt::ALT | Qt::Key_End}})
        QCOMPARE(action(QString::fromLatin1(name))->shortcut(), QKeySequence(shortcut));
}

// Opening a list file starts a fresh undo history.
void MainWindowTest::openListEmptiesTheHistory()
{
    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("saved.qly"));
    QFile file(listFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A list file of one row whose path is "/x", in the same format used in
    // keysMoveAndSelectAfterOpeningAList.
    file.write("QLY List v1.0\r\n<TEXT>\r\nx|1 KB||/x\r\n");
    file.close();
    fillList({"/a", "/b"});
    QVERIFY(action(QStringLiteral("EditUndo"))->isEnabled());
    // The filled list is changed, so the window asks first; Discard lets the open go on, and the
    // dialog answer picks the file.
    m_platform->messageAnswers << MessageAnswer::Discard;
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listFile}));
    action(QStringLiteral("FileOpenList"))->trigger();
    QCOMPARE(paths(), QStringList{"/x"});
    QVERIFY(!action(QStringLiteral("EditUndo"))->isEnabled());
    // Not just disabled: the undo stack holds no steps at all.
    QCOMPARE(m_window->fileList().undoStack()->count(), 0);
}

void MainWindowTest::headerClicksSortAndUndo()
{
    // "/b9" and "/b10" check that numbers in names sort by value, not character by character.
    fillList({"/b10", "/a2", "/b9"});
    QHeaderView *header = m_window->listView()->horizontalHeader();
    // Five pixels into the first section, halfway down the header: a click on the name column.
    const QPoint name(header->sectionViewportPosition(0) + 5, header->height() / 2);
    // The first click sorts ascending: "/a2", "/b9", "/b10", with the indicator on section 0.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
    QCOMPARE(paths(), (QStringList{"/a2", "/b9", "/b10"}));
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // A second click on the same section sorts descending, as a separate undo step named after the
    // column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
    QCOMPARE(paths(), (QStringList{"/b10", "/b9", "/a2"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(action(QStringLiteral("EditUndo"))->text(), QStringLiteral("&Undo Sort by Filename"));
    // The first undo restores the ascending order and turns the indicator back to ascending.
    action(QStringLiteral("EditUndo"))->trigger();
    QCOMPARE(paths(), (QStringList{"/a2", "/b9", "/b10"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // The second undo restores the unsorted rows, and the header then shows no indicator at all.
    action(QStringLiteral("EditUndo"))->trigger();
    QCOMPARE(paths(), (QStringList{"/b10", "/a2", "/b9"}));
    // No longer in a sorted order: no indicator.
    QCOMPARE(header->sortIndicatorSection(), -1);
}

void MainWindowTest::enterOpensAndMenuKeyShowsThePopup()
{
    fillList({"/a/first.txt", "/a/second.txt"});
    m_window->selectRow(2);
    m_window->activateWindow();
    m_window->listView()->setFocus();
    // Return opens the selected row 2's file.
    QTest::keyClick(m_window->listView(), Qt::Key_Return);
    QCOMPARE(m_platform->opened, QStringList{QStringLiteral("/a/second.txt")});
    // The Menu key and Shift+F10 each show the Edit menu popup, so two popups are recorded.
    QTest::keyClick(m_window->listView(), Qt::Key_Menu);
    QTest::keyClick(m_window->listView(), Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(m_platform->popups.size(), 2);
    QCOMPARE(m_platform->popups.at(0).menuName, QStringLiteral("EditMenu"));
    const QRect row = m_window->listView()->visualRect(m_window->fileList().index(1, 0));
    // The popup is placed within row 2's rectangle, mapped to screen coordinates.
    QVERIFY(QRect(m_window->listView()->viewport()->mapToGlobal(row.topLeft()), row.size())
                .contains(m_platform->popups.at(0).position));
}

void MainWindowTest::listHasTheFocusAndGrowsWithTheWindow()
{
    // After init the list view holds the keyboard focus.
    QCOMPARE(QApplication::focusWidget(), m_window->listView());
    // The first start (nothing remembered) takes a comfortable part of the screen.
    const QSize designed = m_window->size();
    QCOMPARE(designed, FirstStartSize(QGuiApplication::primaryScreen()->availableGeometry().size(),
                                      m_window->minimumSize()));
    // Worked examples: a 1600 by 1000 screen with a 432 by 306 minimum gives 880 by 600, and a 640
    // by 480 screen gives the minimum itself.
    QCOMPARE(FirstStartSize(QSize(1600, 1000), QSize(432, 306)), QSize(880, 600));
    QCOMPARE(FirstStartSize(QSize(640, 480), QSize(432, 306)), QSize(432, 306));
    // The window can grow wider than its first size.
    QVERIFY(m_window->maximumSize().width() > designed.width());
    const int listHeight = m_window->listView()->height();
    const int panelHeight = m_window->findChild<QWidget *>(QStringLiteral("InfoPanel"))->height();
    const int buttonsWidth = m_window->findChild<QWidget *>(QStringLiteral("ControlPanel"))->width();
    // 300 more width and 400 more height; all the added height should go to the list.
    m_window->resize(designed + QSize(300, 400));
    QCoreApplication::processEvents();
    // Layouts may settle after the resize, so the height is retried until it matches.
    QTRY_COMPARE(m_window->listView()->height(), listHeight + 400);
    // The info panel keeps its height and the control panel its width.
    QCOMPARE(m_window->findChild<QWidget *>(QStringLiteral("InfoPanel"))->height(), panelHeight);
    QCOMPARE(m_window->findChild<QWidget *>(QStringLiteral("ControlPanel"))->width(), buttonsWidth);
}

void MainWindowTest::windowPlacementIsRestoredFromSettings()
{
    // Settings start with another section so the test can check the window's section is added
    // after it, not in its place.
    m_settings->write("[Tips]\r\nCount=0\r\n");
    // A new window is built so it reads the settings just written.
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->setGeometry(QRect(QPoint(40, 50), m_window->minimumSize() + QSize(200, 100)));
    m_window->listView()->horizontalHeader()->resizeSection(0, 150);
    // Closing writes the geometry, maximised state and column widths to the settings.
    m_window->close();
    const QRect closedAt = m_window->geometry();
    QCOMPARE(m_settings->value(QStringLiteral("MainWindow"), QStringLiteral("Maximized")), QStringLiteral("0"));
    // The first column's width is written first in the comma-separated list.
    QVERIFY(m_settings->value(QStringLiteral("MainWindow"), QStringLiteral("ColumnWidths")).startsWith(QStringLiteral("150,")));
    // A new section after the others, one line per value.
    QVERIFY(m_settings->bytes().startsWith("[Tips]\r\nCount=0\r\n"));
    // Lines end with "\r\n", and the window's section follows the earlier one.
    QVERIFY(m_settings->bytes().contains("\r\n[MainWindow]\r\nGeometry=40,50,"));

    // A window built from those settings, not yet shown, takes the same geometry and first column
    // width.
    m_window = std::make_unique<MainWindow>();
    QCOMPARE(m_window->geometry(), closedAt);
    QCOMPARE(m_window->listView()->horizontalHeader()->sectionSize(0), 150);

    // Remembered maximised, and on a screen no longer there: back on the screen, maximised.
    m_settings->write("[MainWindow]\r\nGeometry=90000,90000,800,600\r\nMaximized=1\r\nColumnWidths=x\r\n");
    m_window = std::make_unique<MainWindow>();
    // The window comes back maximised within the primary screen, and the unreadable widths leave
    // the default column size.
    QVERIFY(m_window->windowState() & Qt::WindowMaximized);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(m_window->geometry()));
    QCOMPARE(m_window->listView()->horizontalHeader()->sectionSize(0),
             m_window->listView()->horizontalHeader()->defaultSectionSize());
}

void MainWindowTest::askBeforeLosingChanges_data()
{
    // command names the way the list is left; changed, answer and saveFails set the situation;
    // goesOn and written are the expected outcome.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("written");
    const struct {
        const char *name;
        bool changed;
        MessageAnswer answer;
        bool saveFails;
        bool goesOn;
        bool written;
    } cases[] = {
        {"unchanged", false, MessageAnswer::Cancel, false, true, false},
        {"changed, Save", true, MessageAnswer::Save, false, true, true},
        {"changed, Don't Save", true, MessageAnswer::Discard, false, true, false},
        {"changed, Cancel", true, MessageAnswer::Cancel, false, false, false},
        {"changed, Save fails", true, MessageAnswer::Save, true, false, false},
    };
    // Four commands times five cases gives twenty rows, named as "command, case".
    for (const char *command : {"Exit", "close", "New List", "Open List"})
        for (const auto &each : cases)
            QTest::addRow("%s, %s", command, each.name) << QString::fromLatin1(command) << each.changed
                                                        << int(each.answer) << each.saveFails << each.goesOn
                                                        << each.written;
}

void MainWindowTest::askBeforeLosingChanges()
{
    QFETCH(QString, command);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, saveFails);
    QFETCH(bool, goesOn);
    QFETCH(bool, written);
    // A reference to the window's list, which stays the same object through every command.
    FileList &list = m_window->fileList();
    fillList({makeFile(QStringLiteral("a.txt")), makeFile(QStringLiteral("b.txt"))});
    const QString listPath = fileIn(QStringLiteral("work.qly"));
    // The queued dialog answer gives the path for the first save, so the list has a file to
    // compare later.
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));
    QVERIFY(SaveListFile(*m_window, false));
    // The saved bytes serve as the reference: the file differs from them only if the question led
    // to a new save.
    const QByteArray saved = readFile(listPath);
    if (changed)
        list.MoveItems({1}, FileList::MoveTarget::Down);
    // One answer queued for the question; when the list is unchanged it is never used.
    m_platform->messageAnswers.enqueue(MessageAnswer(answer));

    bool wentOn = false;
    {
        // The file stops growing before its header is written, as on a full disk.
        std::optional<FileSizeLimit> fullDisk;
        // The limit lasts only until the end of this block, so the failed save is the only write
        // it affects.
        if (saveFails)
            fullDisk.emplace(8);
        // Exit goes on when the window is no longer visible.
        if (command == QLatin1String("Exit")) {
            action(QStringLiteral("FileExit"))->trigger();
            wentOn = !m_window->isVisible();
        } else if (command == QLatin1String("close")) {
            // close returns whether the window really closed.
            wentOn = m_window->close();
        } else if (command == QLatin1String("New List")) {
            action(QStringLiteral("FileNewList"))->trigger();
            // New List goes on when a new list window exists.
            wentOn = openNewList() != nullptr;
        } else {
            action(QStringLiteral("FileOpenList"))->trigger();
            // Open List goes on when the open file dialog is reached after the question.
            wentOn = !m_platform->dialogs.isEmpty() && m_platform->dialogs.constLast().kind == QLatin1String("open");
        }
    }
    // Frees any window New List made; when none was made this deletes a null pointer and does
    // nothing.
    delete openNewList();

    QCOMPARE(wentOn, goesOn);
    // Only Save, Discard and Cancel questions count as questions; what remains is the message a
    // failed save gives.
    QList<ScriptedPlatform::Message> questions = m_platform->messages;
    questions.removeIf([](const ScriptedPlatform::Message &message) {
        return message.buttons != MessageButtons::SaveDiscardCancel;
    });
    QCOMPARE(questions.size(), changed ? 1 : 0);
    if (changed) {
        // The question names what is about to happen; both Exit and close use "exiting".
        const QString before = command == QLatin1String("New List")    ? QStringLiteral("starting a new list")
                               : command == QLatin1String("Open List") ? QStringLiteral("opening another list")
                                                                       : QStringLiteral("exiting");
        QCOMPARE(questions.at(0).text, QStringLiteral("Save changes to the list before %1?").arg(before));
        QCOMPARE(questions.at(0).icon, MessageIcon::Question);
    }
    // A failed save has said why; the list and its file are as they were.
    QCOMPARE(m_platform->messages.size() - questions.size(), saveFails ? 1 : 0);
    // The file changes only when Save was chosen and the save succeeded.
    QCOMPARE(readFile(listPath) != saved, written);
    // Whatever the answer, the list keeps its two rows and its order.
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.cell(1, FileList::FilenameCell), changed ? QStringLiteral("b.txt") : QStringLiteral("a.txt"));
    // The list stays modified only if it was changed and not written.
    QCOMPARE(list.isModified(), changed && !written);
}

void MainWindowTest::captionMarksUnsavedChanges()
{
    FileList &list = m_window->fileList();
    fillList({makeFile(QStringLiteral("a.txt")), makeFile(QStringLiteral("b.txt"))});
    // Before any save the caption names an untitled list and the window is marked modified.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (Untitled List)[*]"));
    QVERIFY(m_window->isWindowModified());
    const QString listPath = fileIn(QStringLiteral("work.qly"));
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listPath}));
    // With no file yet, Save List asks for a path, taken from the queued answer.
    action(QStringLiteral("FileSaveList"))->trigger();
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (work.qly)[*]"));

    // Each kind of edit marks it; Save List (no dialog now) clears it.
    const QList<std::function<void()>> edits{
        [&] { m_window->selectRow(1); action(QStringLiteral("MoveSelectedItemMoveItemDown"))->trigger(); },
        [&] {
            m_window->selectRow(1);
            // Copying row 1 and pasting it adds a third row, so the next edit has a row 3 to
            // remove.
            action(QStringLiteral("ClipboardCopy"))->trigger();
            action(QStringLiteral("ClipboardPaste"))->trigger();
        },
        [&] { m_window->selectRow(3); action(QStringLiteral("RemoveItemsRemoveItem"))->trigger(); },
        [&] { list.SetListType(ListType::Word); },
    };
    for (const auto &edit : edits) {
        edit();
        QVERIFY(m_window->isWindowModified());
        // Saved after each edit, so every check starts from an unchanged list.
        action(QStringLiteral("FileSaveList"))->trigger();
        QVERIFY(!m_window->isWindowModified());
    }
    // Undo back to the saved list makes it unchanged again; redo changes it once more.
    m_window->selectRow(1);
    // A move after the last save marks the window modified.
    action(QStringLiteral("MoveSelectedItemMoveItemDown"))->trigger();
    QVERIFY(m_window->isWindowModified());
    // Undoing back to the saved list clears the mark; redoing sets it again.
    action(QStringLiteral("EditUndo"))->trigger();
    QVERIFY(!m_window->isWindowModified());
    action(QStringLiteral("EditRedo"))->trigger();
    QVERIFY(m_window->isWindowModified());
    // A saved edit undone is a change from the saved list.
    action(QStringLiteral("FileSaveList"))->trigger();
    action(QStringLiteral("EditUndo"))->trigger();
    QVERIFY(m_window->isWindowModified());
    action(QStringLiteral("EditRedo"))->trigger();
    QVERIFY(!m_window->isWindowModified());
    // Opening a list starts unchanged too.
    list.AppendListItem(fileIn(QStringLiteral("a.txt")));
    QVERIFY(m_window->isWindowModified());
    QVERIFY(LoadListFile(*m_window, listPath));
    QVERIFY(!m_window->isWindowModified());
    // The loaded list keeps the Word type saved by the last edit.
    QCOMPARE(list.listType(), ListType::Word);
}

void MainWindowTest::sessionEndAsksOnce()
{
    FileList &list = m_window->fileList();
    fillList({makeFile(QStringLiteral("a.txt"))});
    // Two answers in order: Cancel refuses the session end, Discard allows it.
    m_platform->messageAnswers << MessageAnswer::Cancel << MessageAnswer::Discard;
    // With the session manager's leave to ask, Cancel keeps the session from ending.
    QVERIFY(!m_window->letListGoForSessionEnd(true));
    QVERIFY(m_window->letListGoForSessionEnd(true));
    QCOMPARE(m_platform->messages.size(), 2);
    QCOMPARE(m_platform->messages.at(0).text, QStringLiteral("Save changes to the list before exiting?"));
    // The session closes the window next: what was answered is not asked again.
    QVERIFY(m_window->close());
    QCOMPARE(m_platform->messages.size(), 2);

    // The session went on after all; a later change is asked about again.
    m_window->show();
    // A later change after showing again makes close ask once more; no answer is queued for it,
    // and the window stays open.
    list.AppendListItem(fileIn(QStringLiteral("a.txt")));
    QVERIFY(!m_window->close());
    QCOMPARE(m_platform->messages.size(), 3);
    // Without the session manager's leave nothing is asked, and the session may end.
    QVERIFY(m_window->letListGoForSessionEnd(false));
    QCOMPARE(m_platform->messages.size(), 3);
}

void MainWindowTest::recentLists()
{
    QStringList lists;
    // Ten list files, each a valid empty Text list.
    for (int number = 1; number <= 10; ++number) {
        lists << fileIn(QStringLiteral("list%1.qly").arg(number));
        writeFileOrFail(lists.constLast(), "QLY List v1.0\r\n<TEXT>\r\n");
    }
    // With no recent lists, the menu holds only Clear Recent Lists, and the submenu is disabled.
    QCOMPARE(recentListCaptions(), QStringList{QStringLiteral("&Clear Recent Lists")});
    QVERIFY(!m_window->findChild<QMenu *>(QStringLiteral("FileRecentLists"))->isEnabled());
    // Loading list1 to list9 makes each the newest entry in turn.
    for (const QString &path : std::as_const(lists).first(9))
        QVERIFY(LoadListFile(*m_window, path));
    // Saved under a name typed without a suffix; list3 opened again comes first.
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({fileIn(QStringLiteral("book"))}));
    QVERIFY(SaveListFile(*m_window, true));
    // Opening list3 again moves it to the top rather than listing it twice.
    QVERIFY(LoadListFile(*m_window, lists.at(2)));

    const QString folder = QDir::toNativeSeparators(m_dir->path());
    QStringList expected;
    // Eight entries are kept: list3, then book, then list9 down to list4; list1 and list2 have
    // dropped off.
    for (const char *name : {"list3.qly", "book.qly", "list9.qly", "list8.qly", "list7.qly", "list6.qly",
                                "list5.qly", "list4.qly"})
        expected << QStringLiteral("&%1 %2 (%3)").arg(expected.size() + 1).arg(QString::fromLatin1(name), folder);
    expected << QStringLiteral("&Clear Recent Lists");
    QCOMPARE(recentListCaptions(), expected);

    // The entries live in Settings.ini: a program started afresh shows the same.
    QCOMPARE(m_settings->value(QStringLiteral("RecentLists"), QStringLiteral("List2")), fileIn(QStringLiteral("book.qly")));
    // A new window reads the same entries from the settings.
    m_window = std::make_unique<MainWindow>();
    QCOMPARE(recentListCaptions(), expected);

    // A changed list asks first: Cancel opens nothing.
    m_window->fileList().StartNewList(ListType::Word);
    m_window->fileList().AppendListItem(lists.at(0));
    // The third entry is list9.qly; the question is answered without opening, so the Word list
    // stays.
    m_window->findChild<QAction *>(QStringLiteral("RecentList3"))->trigger();
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_window->fileList().listType(), ListType::Word);
    // A list that is gone: its message, no question, and it leaves the menu.
    QVERIFY(QFile::remove(lists.at(8)));
    // A missing file gives its error message without asking about the changed list, and leaves the
    // menu.
    m_window->findChild<QAction *>(QStringLiteral("RecentList3"))->trigger();
    QCOMPARE(m_platform->messages.size(), 2);
    QCOMPARE(m_platform->messages.at(1).text,
             QStringLiteral("Unable to open; \"%1\" cannot be read: No such file or directory").arg(lists.at(8)));
    // Seven entries plus Clear Recent Lists; list8 moves up to third place.
    QCOMPARE(recentListCaptions().size(), 8);
    QVERIFY(!recentListCaptions().join(QLatin1Char(' ')).contains(QLatin1String("list9.qly")));
    QVERIFY(recentListCaptions().at(2).startsWith(QLatin1String("&3 list8.qly")));

    // Clearing leaves only the Clear item and empties List1 in the settings.
    action(QStringLiteral("RecentListsClear"))->trigger();
    QCOMPARE(recentListCaptions(), QStringList{QStringLiteral("&Clear Recent Lists")});
    QCOMPARE(m_settings->value(QStringLiteral("RecentLists"), QStringLiteral("List1")), QString());
}

void MainWindowTest::missingFileGreysItsRowAndTurnsTheStatusOrange()
{
    FileList &list = m_window->fileList();
    const QString kept = makeFile(QStringLiteral("kept.txt"));
    const QString deleted = makeFile(QStringLiteral("deleted.txt"));
    fillList({kept, deleted});
    // Two rows with both files present give Green.
    QCOMPARE(list.status(), ListStatus::Green);
    auto *indicator = m_window->findChild<QLabel *>(QStringLiteral("StatusIndicator"));

    // Deleted while the window is shown: the list notices without the window changing.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->listedFoldersWatched(), QStringList{m_dir->path()}, 1000);
    QVERIFY(QFile::remove(deleted));
    // The deletion is noticed without any window action, turning the status Orange.
    QTRY_COMPARE_WITH_TIMEOUT(list.status(), ListStatus::Orange, 1000);
    // The indicator shows the orange picture at 12 by 12 pixels.
    QCOMPARE(indicator->pixmap().toImage(), picture(QStringLiteral("OranjeBolletje"), QSize(12, 12)).toImage());
    QTest::mouseClick(indicator, Qt::LeftButton);
    // With one missing file the explanation uses the singular wording.
    QCOMPARE(m_platform->messages.constLast().text,
             QStringLiteral("Status: Orange\r\r1 listed file is missing. Use Remove Dead Files, or add it again."));

    // The row is drawn in the disabled text colour, with its tooltip.
    QVERIFY(qobject_cast<MissingRowDelegate *>(m_window->listView()->itemDelegate()));
    const QPalette palette = m_window->listView()->palette();
    // The disabled and active text colours must differ, or the grey row could not be told apart.
    QVERIFY(palette.color(QPalette::Disabled, QPalette::Text) != palette.color(QPalette::Active, QPalette::Text));
    // A separate delegate is used, so the colour must come from the row's data alone.
    RowStyleProbe probe;
    for (int row : {0, 1}) {
        QStyleOptionViewItem option;
        option.initFrom(m_window->listView());
        // Row 0's file exists and keeps the active colour; row 1's file is gone and gets the
        // disabled colour.
        probe.initStyleOption(&option, list.index(row, 0));
        QCOMPARE(option.palette.color(QPalette::Active, QPalette::Text),
                 palette.color(row == 1 ? QPalette::Disabled : QPalette::Active, QPalette::Text));
    }
    // The missing row also carries the "File not found" tooltip.
    QCOMPARE(list.index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("File not found"));

    // Removing dead files leaves one row, and with fewer than two rows the status is Red.
    m_window->removeDeadFiles();
    QCOMPARE(list.status(), ListStatus::Red);
    QCOMPARE(list.missingCount(), 0);
}

// A rename takes the row's file away; a file put back under the name (a replacement) brings it
// back, both without the window changing.
void MainWindowTest::renamedOrReplacedFilesAreNoticed()
{
    // The list is the window's, so watching must update it directly.
    FileList &list = m_window->fileList();
    const QString first = makeFile(QStringLiteral("first.txt"));
    const QString second = makeFile(QStringLiteral("second.txt"));
    fillList({first, second});
    // The test waits for the temporary folder to be watched before renaming.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->listedFoldersWatched(), QStringList{m_dir->path()}, 1000);
    // Renaming the second file away makes its row missing.
    QVERIFY(QFile::rename(second, fileIn(QStringLiteral("renamed.txt"))));
    QTRY_COMPARE_WITH_TIMEOUT(list.missingCount(), 1, 1000);
    QVERIFY(list.index(1, 0).data(FileList::MissingRole).toBool());
    // Renaming it back counts as the file returning, so no rows are missing and the status is
    // Green again.
    QVERIFY(QFile::rename(fileIn(QStringLiteral("renamed.txt")), second));
    QTRY_COMPARE_WITH_TIMEOUT(list.missingCount(), 0, 1000);
    QCOMPARE(list.status(), ListStatus::Green);

    // Only while the window is shown.
    m_window->hide();
    QVERIFY(m_window->listedFoldersWatched().isEmpty());
    m_window->show();
    // Showing it again watches the folder at once, without waiting.
    QCOMPARE(m_window->listedFoldersWatched(), QStringList{m_dir->path()});
}

// Past the bound of folders the list is not watched; activation looks as before.
void MainWindowTest::listOverTooManyFoldersLooksOnActivation()
{
    QStringList files;
    // MaxFolders plus one folders, each with one file, so the list is over the bound.
    for (int i = 0; i <= ListedFilesWatcher::MaxFolders; ++i) {
        QVERIFY(QDir(m_dir->path()).mkdir(QString::number(i)));
        files << makeFile(QStringLiteral("%1/f.txt").arg(i));
    }
    fillList(files);
    // The last file is deleted but is not watched.
    QVERIFY(QFile::remove(files.constLast()));
    // Three settle periods pass, longer than a watched change would need; the status still reads
    // Green.
    QTest::qWait(ListedFilesWatcher::SettleMs * 3);
    QVERIFY(m_window->listedFoldersWatched().isEmpty());
    QCOMPARE(m_window->fileList().status(), ListStatus::Green);

    // Activating another window and then this one makes the window check its list again.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The check on activation finds the deleted file, turning the status Orange.
    QCOMPARE(m_window->fileList().status(), ListStatus::Orange);
}

// The hint is drawn in the palette's placeholder colour, and only while the list is empty.
void MainWindowTest::emptyListShowsHowToFillIt()
{
    QTableView *view = m_window->listView();
    QPalette palette = view->palette();
    // The placeholder colour is set to pure red so red pixels can only come from the hint.
    palette.setColor(QPalette::PlaceholderText, QColor(255, 0, 0));
    view->setPalette(palette);
    // Grabs the viewport and counts the pixels that are exactly red.
    const auto redPixels = [view] {
        const QImage image = view->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        return count;
    };
    // An empty list shows the hint, so some pixels are red.
    fillList({});
    QVERIFY(redPixels() > 0);
    QVERIFY(ListView::emptyListHint().contains(QStringLiteral("Add File(s)")));
    // With one row the hint is not drawn at all.
    fillList({makeFile(QStringLiteral("a.txt"))});
    QCOMPARE(redPixels(), 0);
}

// Provides main(), which runs each private slot of MainWindowTest in declaration order, with init
// and cleanup around each one.
QTEST_MAIN(MainWindowTest)

// Tab goes from control to control (the list being one stop, whatever its rows), reaching every
// side button, both links and the status dot, and comes back round; Shift+Tab goes the other way.
// Neither moves the selection.
void MainWindowTest::tabMovesBetweenControlsAndLeavesTheSelection()
{
    // Fifty rows, numbered with two digits, so the list is larger than the view.
    QStringList fifty;
    for (int row = 1; row <= 50; ++row)
        fifty << QStringLiteral("/files/%1.txt").arg(row, 2, 10, QLatin1Char('0'));
    fillList(fifty);
    // Row 3 is selected before tabbing.
    m_window->selectRow(3);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->listView()->setFocus();

    // Follows the focus up to 30 steps, stopping on reaching the list again.
    const auto walk = [](Qt::KeyboardModifiers modifiers) {
        QStringList stops;
        for (int step = 0; step < 30; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            stops << QApplication::focusWidget()->objectName();
            if (stops.constLast() == QStringLiteral("ListView"))
                break;
        }
        return stops;
    };
    const QStringList forward = walk({});
    // One stop for the list whatever its rows, then every control, the status dot and the seven
    // toolbar buttons.
    const QStringList expected{"ChangeListType", "ListInfoLabel", "UpButton", "DownButton", "DeleteButton",
                               "OpenButton", "PropertiesButton", "StatusIndicator", "ToolbarButton1",
                               "ToolbarButton2", "ToolbarButton3", "ToolbarButton4", "ToolbarButton5",
                               "ToolbarButton6", "ToolbarButton7", "ListView"};
    QCOMPARE(forward, expected);
    QStringList backward = walk(Qt::ShiftModifier);
    // The backward walk also ends on the list; dropping it leaves the stops before it.
    backward.removeLast();
    // The expected order reversed, starting from the control just before the list.
    QStringList reversed(expected.crbegin() + 1, expected.crend());
    QCOMPARE(backward, reversed);

    QCOMPARE(m_window->selectedPositions(), QList<int>{3});
    // The current row is still model row 2, position 3.
    QCOMPARE(m_window->listView()->currentIndex().row(), 2);
    QCOMPARE(m_window->fileList().count(), 50);
}

// An opened list starts on its first row, selected: Home, End, Page Up and Down and the arrows
// move the selection by rows, Shift extends it, Ctrl moves without selecting.
void MainWindowTest::keysMoveAndSelectAfterOpeningAList()
{
    const QString listFile = fileIn(QStringLiteral("rows.qly"));
    QByteArray bytes("QLY List v1.0\r\n<TEXT>\r\n");
    for (int row = 1; row <= 40; ++row)
        bytes += QStringLiteral("%1.txt|1 KB||/files/%1.txt\r\n").arg(row).toUtf8();
    writeFileOrFail(listFile, bytes);
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({listFile}));
    // The dialog picks the file; opening selects the first row.
    action(QStringLiteral("FileOpenList"))->trigger();
    QCOMPARE(m_window->fileList().count(), 40);
    QCOMPARE(m_window->selectedPositions(), QList<int>{1});

    QTableView *list = m_window->listView();
    list->setFocus();
    // End and Home jump to the last and first row.
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(m_window->selectedPositions(), QList<int>{40});
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(m_window->selectedPositions(), QList<int>{1});
    // Down moves to row 2, then Shift+Down adds row 3.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_window->selectedPositions(), (QList<int>{2, 3}));
    // Page Down moves a single selection beyond row 4; how far depends on the view's height.
    QTest::keyClick(list, Qt::Key_PageDown);
    const int pagedTo = m_window->selectedPosition();
    QVERIFY2(pagedTo > 4 && m_window->selectedPositions().size() == 1, qPrintable(QString::number(pagedTo)));
    // Page Up moves it back, to a row before where Page Down stopped.
    QTest::keyClick(list, Qt::Key_PageUp);
    QCOMPARE(m_window->selectedPositions().size(), 1);
    QVERIFY(m_window->selectedPosition() < pagedTo);
    QTest::keyClick(list, Qt::Key_Home);
    // Home then Shift+End selects all forty rows.
    QTest::keyClick(list, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(m_window->selectedPositions().size(), 40);
    QTest::keyClick(list, Qt::Key_Home);
    // Ctrl+Down moves the current row to model row 1 without changing the selection.
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(m_window->selectedPositions(), QList<int>{1});
    // Ctrl+Space adds the current row, position 2, to the selection.
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(m_window->selectedPositions(), (QList<int>{1, 2}));
    // Home and End keep to the rows: the column the keyboard is on stays.
    QCOMPARE(list->currentIndex().column(), 0);
}

void MainWindowTest::deleteWithNothingSelectedRemovesTheCurrentRow()
{
    fillList({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
    QTableView *list = m_window->listView();
    m_window->activateWindow();
    list->setFocus();
    // Makes model row 1 current while clearing the selection, so nothing is selected.
    list->selectionModel()->setCurrentIndex(m_window->fileList().index(1, 0), QItemSelectionModel::Clear);
    QVERIFY(m_window->selectedPositions().isEmpty());
    // With nothing selected, Delete removes the current row, "/b".
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(paths(), (QStringList{"/a", "/c"}));
}

// Each add ends with its first added row selected, in sight; a paste keeps the rows it selected.
void MainWindowTest::addingSelectsTheFirstAddedRow()
{
    fillList({makeFile(QStringLiteral("a.txt")), makeFile(QStringLiteral("b.txt"))});
    m_window->selectRow(1);
    // Two files come from the add dialog.
    m_platform->dialogAnswers.enqueue(
        ScriptedPlatform::chosen({makeFile(QStringLiteral("c.txt")), makeFile(QStringLiteral("d.txt"))}));
    action(QStringLiteral("EditAddFiles"))->trigger();
    QCOMPARE(m_window->fileList().count(), 4);
    // The two files are added at the end, and the first added, position 3, is selected.
    QCOMPARE(m_window->selectedPositions(), QList<int>{3});

    m_window->selectRows({1, 2});
    action(QStringLiteral("ClipboardCopy"))->trigger();
    // Pasting two copied rows keeps both pasted rows selected.
    action(QStringLiteral("ClipboardPaste"))->trigger();
    QCOMPARE(m_window->fileList().count(), 6);
    QCOMPARE(m_window->selectedPositions().size(), 2);
}

void MainWindowTest::changeListTypeFromTheViewMenu()
{
    QAction *item = action(QStringLiteral("ViewChangeListType"));
    QVERIFY(item);
    // The caption ends with a single ellipsis character, not three dots.
    QCOMPARE(item->text(), QStringLiteral("&Change List Type\u2026"));
    // The action is listed in the View menu.
    QVERIFY(m_window->findChild<QMenu *>(QStringLiteral("ViewMenu"))->actions().contains(item));
    m_window->fileList().StartNewList(ListType::Text);
    // Triggering the action on a new Text list turns it into a Word list.
    item->trigger();
    QCOMPARE(m_window->fileList().listType(), ListType::Word);
}

#include "main_window_test.moc"

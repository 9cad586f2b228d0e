#include "app/main_window.h"
#include "app/picture_button.h"
#include "scripted_platform.h"
#include "settings/settings_file.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTableView>

namespace {

const QString checkListHint = QStringLiteral("Please, select one of the check-tools by clicking on the arrow.");
const QString redExplanation = QStringLiteral(
    "Status: Red\r\rThis status indicates that your list cannot be merged this way.\r\r"
    "Possible Reasons:\r-There are not enough items in your list.");
const QString greenExplanation =
    QStringLiteral("Status: Green\r\rThis status indicates that there is nothing wrong with your list.");

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void namedControlsAndMenus();
    void toolbarDispatchByIndexAndKey();
    void saveListAsEnabledOnlyWithAListFile();
    void listPopupShowsFilePropertiesThenRestoresPreferences();
    void deleteButtonRightClickShowsPopupAndRemovesNothing();
    void statusExplanations_data();
    void statusExplanations();
    void commandsWithoutSelectionDoNothing();
    void openAndPropertiesActOnSelectedRow();
    void readMeMissingShowsError();
    void deleteShortcutRemovesSelectedRow();
    void moveCommandsSelectTheMovedRow();
    void clearListAsksFirst();

private:
    void fillList(const QStringList &paths);
    QAction *action(const QString &name) const;

    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<MainWindow> m_window;
};

void MainWindowTest::init()
{
    m_platform = std::make_unique<ScriptedPlatform>();
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void MainWindowTest::cleanup()
{
    m_window.reset();
    m_platform.reset();
}

void MainWindowTest::fillList(const QStringList &paths)
{
    m_window->fileList().StartNewList(QStringLiteral("TEXT"));
    for (const QString &path : paths)
        m_window->fileList().AppendListItem(path);
    m_window->fileList().UpdateListInfo();
}

QAction *MainWindowTest::action(const QString &name) const
{
    return m_window->findChild<QAction *>(name);
}

void MainWindowTest::namedControlsAndMenus()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary"));
    for (const char *name : {"ListView", "ListTypeValue", "ListCountValue", "ListSizeValue", "ListTypeImage",
                             "ChangeListType", "ListInfoLabel", "UpButton", "DownButton", "DeleteButton",
                             "OpenButton", "PropertiesButton", "ControlPanel", "InfoPanel", "StatusBar",
                             "CancelLabel", "CancelOverlay", "AddFilesProgressBar", "Toolbar"})
        QVERIFY2(m_window->findChild<QWidget *>(QString::fromLatin1(name)), name);
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("ListTypeValue"))->text(), QStringLiteral("?"));
    QVERIFY(m_window->addFilesProgressBar()->isHidden());
    QVERIFY(m_window->cancelOverlay()->isHidden());

    const QMenuBar *bar = m_window->menuBar();
    QStringList titles;
    for (QAction *menu : bar->actions())
        titles << menu->text();
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));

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
    for (const auto &item : items) {
        QAction *found = action(QString::fromLatin1(item.name));
        QVERIFY2(found, item.name);
        QCOMPARE(found->text(), QString::fromLatin1(item.caption));
        QCOMPARE(found->shortcut(), item.shortcut);
    }
}

void MainWindowTest::toolbarDispatchByIndexAndKey()
{
    fillList({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/a")});

    // The main part of "Check List" only explains; its arrow entries run the checks.
    auto *checkList = m_window->findChild<QToolButton *>(QStringLiteral("ToolbarButton6"));
    QVERIFY(checkList);
    QCOMPARE(checkList->text(), QStringLiteral("Check List"));
    QCOMPARE(checkList->popupMode(), QToolButton::MenuButtonPopup);
    checkList->click();
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text, checkListHint);
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Information);
    QCOMPARE(m_window->fileList().count(), 3);

    m_window->toolbarEntryClicked(QStringLiteral("CheckForDupes"));
    QCOMPARE(m_window->fileList().count(), 2);
    QCOMPARE(m_platform->messages.constLast().text, QStringLiteral("Operation Complete!\rItems Removed: 1"));

    // Entries are told apart by key: the menu carries them.
    QStringList keys;
    for (QAction *entry : checkList->menu()->actions())
        keys << entry->data().toString();
    QCOMPARE(keys, (QStringList{"CheckForDupes", "CheckForDead"}));
    checkList->menu()->actions().at(1)->trigger();
    QCOMPARE(m_window->fileList().count(), 0);
    QCOMPARE(m_platform->messages.constLast().text, QStringLiteral("Operation Complete!\rItems Removed: 2"));

    const qsizetype messagesBefore = m_platform->messages.size();
    m_window->toolbarButtonClicked(8);
    m_window->toolbarButtonClicked(0);
    m_window->toolbarEntryClicked(QStringLiteral("NoSuchKey"));
    QCOMPARE(m_platform->messages.size(), messagesBefore);
}

void MainWindowTest::saveListAsEnabledOnlyWithAListFile()
{
    QMenu *fileMenu = m_window->findChild<QMenu *>(QStringLiteral("FileMenu"));
    QAction *saveAs = action(QStringLiteral("FileSaveListAs"));
    Q_EMIT fileMenu->aboutToShow();
    QVERIFY(!saveAs->isEnabled());
    m_window->fileList().setListPath(QStringLiteral("/lists/work.qly"));
    Q_EMIT fileMenu->aboutToShow();
    QVERIFY(saveAs->isEnabled());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (work.qly)"));
}

void MainWindowTest::listPopupShowsFilePropertiesThenRestoresPreferences()
{
    fillList({QStringLiteral("/data/one.txt"), QStringLiteral("/data/two.txt")});
    m_window->selectRow(2);
    m_platform->popupChoices.enqueue(QStringLiteral("EditPreferences"));
    QTest::mouseClick(m_window->listView()->viewport(), Qt::RightButton, {},
                      m_window->listView()->visualRect(m_window->fileList().index(1, 0)).center());

    QCOMPARE(m_platform->popups.size(), 1);
    QCOMPARE(m_platform->popups.at(0).menuName, QStringLiteral("EditMenu"));
    QCOMPARE(m_platform->popups.at(0).captions.constLast(), QStringLiteral("&File Properties"));
    QCOMPARE(m_platform->propertiesShown, QStringList{QStringLiteral("/data/two.txt")});
    QCOMPARE(action(QStringLiteral("EditPreferences"))->text(), QStringLiteral("&Preferences"));
}

void MainWindowTest::deleteButtonRightClickShowsPopupAndRemovesNothing()
{
    fillList({QStringLiteral("/a"), QStringLiteral("/b")});
    m_window->selectRow(1);
    auto *deleteButton = m_window->findChild<PictureButton *>(QStringLiteral("DeleteButton"));

    QTest::mousePress(deleteButton, Qt::RightButton);
    QVERIFY(deleteButton->showsPressedPicture());
    QTest::mouseRelease(deleteButton, Qt::RightButton);
    QVERIFY(!deleteButton->showsPressedPicture());
    QCOMPARE(m_platform->popups.size(), 1);
    QCOMPARE(m_platform->popups.at(0).menuName, QStringLiteral("EditRemoveItems"));
    QCOMPARE(m_window->fileList().count(), 2);

    QTest::mouseClick(deleteButton, Qt::LeftButton);
    QCOMPARE(m_window->fileList().count(), 1);
    QCOMPARE(m_window->fileList().cell(1, FileList::FilepathCell), QStringLiteral("/b"));
}

void MainWindowTest::statusExplanations_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::newRow("none") << 0 << redExplanation << int(MessageIcon::Error);
    QTest::newRow("one") << 1 << redExplanation << int(MessageIcon::Error);
    QTest::newRow("two") << 2 << greenExplanation << int(MessageIcon::Information);
}

void MainWindowTest::statusExplanations()
{
    QFETCH(int, rows);
    QFETCH(QString, message);
    QFETCH(int, icon);
    auto *indicator = m_window->findChild<QLabel *>(QStringLiteral("StatusIndicator"));
    // Before the first list there is nothing to explain.
    QTest::mouseClick(indicator, Qt::LeftButton);
    QVERIFY(m_platform->messages.isEmpty());

    fillList(QStringList(rows, QStringLiteral("/x")));
    QTest::mouseClick(indicator, Qt::LeftButton);
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text, message);
    QCOMPARE(int(m_platform->messages.at(0).icon), icon);
}

void MainWindowTest::commandsWithoutSelectionDoNothing()
{
    fillList({QStringLiteral("/a"), QStringLiteral("/b")});
    m_window->listView()->clearSelection();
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

void MainWindowTest::openAndPropertiesActOnSelectedRow()
{
    fillList({QStringLiteral("/a/first.txt"), QStringLiteral("/a/second.txt")});
    m_window->selectRow(2);
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("OpenButton")), Qt::LeftButton);
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("PropertiesButton")), Qt::LeftButton);
    QCOMPARE(m_platform->opened, QStringList{QStringLiteral("/a/second.txt")});
    QCOMPARE(m_platform->propertiesShown, QStringList{QStringLiteral("/a/second.txt")});

    const QRect firstRow = m_window->listView()->visualRect(m_window->fileList().index(0, 0));
    QTest::mouseClick(m_window->listView()->viewport(), Qt::LeftButton, {}, firstRow.center());
    QTest::mouseDClick(m_window->listView()->viewport(), Qt::LeftButton, {}, firstRow.center());
    QCOMPARE(m_platform->opened.constLast(), QStringLiteral("/a/first.txt"));
}

void MainWindowTest::readMeMissingShowsError()
{
    const QString readMe = ProgramFolder() + QStringLiteral("/ReadMe.htm");
    QFile::remove(readMe);
    action(QStringLiteral("HelpManual"))->trigger();
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text, QStringLiteral("Unable to find (ReadMe.htm) document!"));
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Error);
    QVERIFY(m_platform->opened.isEmpty());

    QFile file(readMe);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    action(QStringLiteral("HelpManual"))->trigger();
    QFile::remove(readMe);
    QCOMPARE(m_platform->opened, QStringList{readMe});
    QCOMPARE(m_platform->messages.size(), 1);
}

void MainWindowTest::deleteShortcutRemovesSelectedRow()
{
    fillList({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
    m_window->selectRow(2);
    m_window->activateWindow();
    m_window->listView()->setFocus();
    QTest::keyClick(m_window->listView(), Qt::Key_Delete);
    QCOMPARE(m_window->fileList().count(), 2);
    QCOMPARE(m_window->fileList().cell(2, FileList::FilepathCell), QStringLiteral("/c"));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("ListCountValue"))->text(), QStringLiteral("2"));
}

void MainWindowTest::moveCommandsSelectTheMovedRow()
{
    fillList({QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3")});
    m_window->selectRow(3);
    action(QStringLiteral("MoveSelectedItemMoveItemUp"))->trigger();
    QCOMPARE(m_window->selectedPosition(), 2);
    QCOMPARE(m_window->fileList().cell(2, FileList::FilepathCell), QStringLiteral("/3"));
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("UpButton")), Qt::LeftButton);
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("UpButton")), Qt::LeftButton);
    QCOMPARE(m_window->selectedPosition(), 1);
    QCOMPARE(m_window->fileList().cell(1, FileList::FilepathCell), QStringLiteral("/3"));
    QVERIFY(m_window->listView()->hasFocus());
}

void MainWindowTest::clearListAsksFirst()
{
    fillList({QStringLiteral("/a"), QStringLiteral("/b")});
    m_platform->messageAnswers << MessageAnswer::No << MessageAnswer::Yes;
    action(QStringLiteral("RemoveItemsClearList"))->trigger();
    QCOMPARE(m_window->fileList().count(), 2);
    action(QStringLiteral("RemoveItemsClearList"))->trigger();
    QCOMPARE(m_window->fileList().count(), 0);
    QCOMPARE(m_platform->messages.size(), 2);
    QCOMPARE(m_platform->messages.at(0).text, QStringLiteral("Are you sure you would like to clear your list?"));
    QCOMPARE(m_platform->messages.at(0).buttons, MessageButtons::YesNo);
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Question);
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("ListSizeValue"))->text(), QStringLiteral("0 KB"));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

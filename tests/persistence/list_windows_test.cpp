/*
 * Qt Test cases for the sort wizard, the list info summary and the list-type change prompt, each
 * run against a fresh MainWindow whose message boxes, file dialogs and clipboard go through
 * ScriptedPlatform. init builds the platform and window and starts an empty TEXT list, and cleanup
 * tears them down again. Tests fill the list through fillList, queue the answers each prompt
 * should get, trigger the action, and then check both the recorded prompts and the resulting list
 * state.
 */
#include "app/list_type_change.h"
#include "app/main_window.h"
#include "filelist/list_cells.h"
#include "filelist/list_info.h"
#include "filelist/size_text.h"
#include "filelist/sort_wizard.h"
#include "scripted_platform.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The path defaults to "/d/" plus the name, so "a.txt" becomes "/d/a.txt", which is the last field
// the saved-file check expects.
ListRow makeRow(const QString &name, const QString &size = {}, const QString &path = {})
{
    return ListRow{{name, size, QString(), path.isEmpty() ? QStringLiteral("/d/") + name : path}};
}

// sizeBytes carries the numeric size next to the display text, for example 2 KB gives 2048, which
// is what the size sort orders by.
ListRow sizedRow(const QString &name, qint64 kilobytes)
{
    ListRow row = makeRow(name, KilobytesText(kilobytes));
    row.sizeBytes = kilobytes * 1024;
    return row;
}

// Pulls one column out of the rows so a test can compare order as a plain string list.
QStringList cellTexts(const QList<ListRow> &rows, int cell)
{
    QStringList texts;
    for (const ListRow &row : rows)
        texts << row.cells[cell];
    return texts;
}

} // namespace

class ListWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void sortWizardChoices();
    void enterAnywhereSortsAndKeepsTheRest();
    void escapeLeavesListUnchanged();
    void showSortWizardDoesNotBlockTests();

    void listInfoItems_data();
    void listInfoItems();
    void listInfoWindowCopiesTheSummary();

    void changeOnEmptyListSwitchesAtOnce();
    void changeCancelLeavesList();
    void changeNoClearsAndSwitches();
    void changeYesClearsOnlyWhatWasSaved_data();
    void changeYesClearsOnlyWhatWasSaved();

private:
    FileList &list() { return m_window->fileList(); }
    void fillList(const QList<ListRow> &rows);

    // init creates the platform before the window, and cleanup destroys the window first, so the
    // window never outlives the platform.
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<MainWindow> m_window;
};

void ListWindowsTest::init()
{
    m_platform = std::make_unique<ScriptedPlatform>();
    m_window = std::make_unique<MainWindow>();
    // Every test begins with a TEXT list, and the type-change tests rely on this: their first
    // change is expected to produce WORD.
    list().StartNewList(ListType::Text);
}

void ListWindowsTest::cleanup()
{
    m_window.reset();
    m_platform.reset();
}

void ListWindowsTest::fillList(const QList<ListRow> &rows)
{
    list().setRows(rows);
    // Refreshes the count, size and status after replacing the rows; the size, count and status
    // checks read these values.
    list().UpdateListInfo();
}

// Checks the wizard's starting state: two fixed-choice combos, fields matching the column headers,
// and both combos on their first entry.
void ListWindowsTest::sortWizardChoices()
{
    SortWizard wizard(*m_window);
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Sort Wizard"));
    auto *field = wizard.findChild<QComboBox *>(QStringLiteral("SortField"));
    auto *method = wizard.findChild<QComboBox *>(QStringLiteral("SortMethod"));
    QVERIFY(field && method);
    QVERIFY(!field->isEditable() && !method->isEditable());
    QStringList fieldTexts, methodTexts;
    for (int i = 0; i < field->count(); ++i)
        fieldTexts << field->itemText(i);
    for (int i = 0; i < method->count(); ++i)
        methodTexts << method->itemText(i);
    QCOMPARE(fieldTexts, ListColumnHeaders());
    QCOMPARE(methodTexts, (QStringList{QStringLiteral("Ascending (ABC)"), QStringLiteral("Descending (ZYX)")}));
    QCOMPARE(field->currentIndex(), 0);
    QCOMPARE(method->currentIndex(), 0);
}

// Return is pressed while Cancel has focus, yet the dialog is still accepted and sorts. Positions
// are 1-based: "x" starts at 2 and ends at 1. The three 1 KB rows stay in their original order b,
// B, a, which shows the sort is stable.
void ListWindowsTest::enterAnywhereSortsAndKeepsTheRest()
{
    // Equal sizes keep their order: b before B before a in descending size order.
    fillList({sizedRow(QStringLiteral("b"), 1), sizedRow(QStringLiteral("x"), 2), sizedRow(QStringLiteral("B"), 1),
              sizedRow(QStringLiteral("a"), 1)});
    list().setListPath(QStringLiteral("/lists/work.qly"));
    m_window->selectRow(2); // "x"
    // Captured before sorting to show that reordering leaves the size text unchanged.
    const QString size = list().sizeText();

    SortWizard wizard(*m_window);
    wizard.findChild<QComboBox *>(QStringLiteral("SortField"))->setCurrentIndex(FileList::FilesizeCell);
    wizard.findChild<QComboBox *>(QStringLiteral("SortMethod"))->setCurrentIndex(1);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    auto *cancel = wizard.findChild<QPushButton *>(QStringLiteral("CancelButton"));
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);

    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QVERIFY(!wizard.isVisible());
    QCOMPARE(cellTexts(list().rows(), FileList::FilenameCell),
             (QStringList{QStringLiteral("x"), QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")}));
    QCOMPARE(m_window->selectedPosition(), 1);
    QCOMPARE(list().sizeText(), size);
    QCOMPARE(list().listType(), ListType::Text);
    QCOMPARE(list().ListPath(), QStringLiteral("/lists/work.qly"));

    // The list does not stay sorted.
    list().AppendListItem(QStringLiteral("/d/0"));
    // The appended item lands at position 5, after the four sorted rows, instead of being sorted
    // into place.
    QCOMPARE(list().cell(5, FileList::FilepathCell), QStringLiteral("/d/0"));
}

void ListWindowsTest::escapeLeavesListUnchanged()
{
    fillList({makeRow(QStringLiteral("b")), makeRow(QStringLiteral("a"))});
    const QList<ListRow> rows = list().rows();
    SortWizard wizard(*m_window);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QTest::keyClick(wizard.findChild<QComboBox *>(QStringLiteral("SortField")), Qt::Key_Escape);
    // Escape rejects the dialog, so the rows must compare equal to the snapshot taken before.
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    QVERIFY(!wizard.isVisible());
    QCOMPARE(list().rows(), rows);
}

void ListWindowsTest::showSortWizardDoesNotBlockTests()
{
    fillList({makeRow(QStringLiteral("b")), makeRow(QStringLiteral("a"))});
    // ShowSortWizard runs the wizard modally and does not return until it closes. This zero-delay
    // timer fires inside the modal event loop, checks that the wizard is the active modal widget
    // and clicks Sort. With the default choices, the rows b, a come out as a, b.
    QTimer::singleShot(0, this, [] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal && modal->objectName() == QLatin1String("SortWizard"));
        modal->findChild<QPushButton *>(QStringLiteral("SortButton"))->click();
    });
    ShowSortWizard(*m_window);
    QCOMPARE(cellTexts(list().rows(), FileList::FilenameCell), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

void ListWindowsTest::listInfoItems_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // The test's own executable always exists, so rows pointing at it never count as missing.
    const QString present = QCoreApplication::applicationFilePath();
    // Status follows the row count: RED for 0 or 1 rows, GREEN for 2, and ORANGE when a row's file
    // does not exist. Filesize adds up the rows, so 2 × 1,028 KB gives 2,056 KB. A list with no
    // path shows "(unsaved)", and a modified list with a path gets " (unsaved changes)" appended.
    QTest::newRow("empty, unsaved")
        << 0 << "" << true << present
        << "Filename=(unsaved)\r\nStatus=RED\r\nList Type=WORD\r\nTotal items in list=0\r\nFilesize=0 KB\r\n";
    QTest::newRow("one row, saved")
        << 1 << "/lists/work.qly" << false << present
        << "Filename=work.qly\r\nStatus=RED\r\nList Type=WORD\r\nTotal items in list=1\r\nFilesize=1,028 KB\r\n";
    QTest::newRow("two rows")
        << 2 << "/lists/work.qly" << false << present
        << "Filename=work.qly\r\nStatus=GREEN\r\nList Type=WORD\r\nTotal items in list=2\r\nFilesize=2,056 KB\r\n";
    QTest::newRow("two rows, changed since saved")
        << 2 << "/lists/work.qly" << true << present
        << "Filename=work.qly (unsaved changes)\r\nStatus=GREEN\r\nList Type=WORD\r\nTotal items in list=2\r\n"
           "Filesize=2,056 KB\r\n";
    QTest::newRow("two rows, a file missing")
        << 2 << "/lists/work.qly" << false << "/lists/gone.doc"
        << "Filename=work.qly\r\nStatus=ORANGE\r\nList Type=WORD\r\nTotal items in list=2\r\nFilesize=2,056 KB\r\n";
}

void ListWindowsTest::listInfoItems()
{
    QFETCH(int, rowCount);
    QFETCH(QString, listPath);
    QFETCH(bool, changed);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    list().SetListType(ListType::Word);
    list().setListPath(listPath);
    // Repeats one identical row rowCount times.
    fillList(QList<ListRow>(rowCount, makeRow(QStringLiteral("a.doc"), QStringLiteral("1,028 KB"), file)));
    // Filling the list leaves it counted as changed, so only the unchanged cases clear the flag.
    if (!changed)
        list().setUnmodified();
    const QList<ListInfoItem> items = ::listInfoItems(list());
    QCOMPARE(items.size(), 7);
    // Items 2 and 6 are empty separators. The clipboard text leaves them out, so seven items
    // produce five CRLF-terminated lines.
    QCOMPARE(items.at(2), ListInfoItem{});
    QCOMPARE(items.at(6), ListInfoItem{});
    QCOMPARE(listInfoClipboardText(items), expected);
}

void ListWindowsTest::listInfoWindowCopiesTheSummary()
{
    fillList({makeRow(QStringLiteral("a.txt"), QStringLiteral("3 KB"))});
    ListInfo window(*m_window);
    QCOMPARE(window.windowTitle(), QStringLiteral("List Info"));
    auto *view = window.findChild<QTreeWidget *>();
    QVERIFY(view);
    // The tree shows all seven items, separators included. The type reads TEXT because init
    // started a TEXT list.
    QCOMPARE(view->topLevelItemCount(), 7);
    QCOMPARE(view->topLevelItem(1)->text(0), QStringLiteral("Status"));
    QCOMPARE(view->topLevelItem(1)->text(1), QStringLiteral("RED"));

    window.findChild<QPushButton *>(QStringLiteral("CopyButton"))->click();
    QCOMPARE(m_platform->clipboard,
             QStringLiteral("Filename=(unsaved)\r\nStatus=RED\r\nList Type=TEXT\r\n"
                            "Total items in list=1\r\nFilesize=3 KB\r\n"));
}

void ListWindowsTest::changeOnEmptyListSwitchesAtOnce()
{
    // With no rows there is no prompt: the type simply toggles TEXT to WORD and back, and an Unset
    // type becomes TEXT.
    ChangeListType(*m_window);
    QCOMPARE(list().listType(), ListType::Word);
    ChangeListType(*m_window);
    QCOMPARE(list().listType(), ListType::Text);
    // A list of neither type (none yet) changes to TEXT.
    list().SetListType(ListType::Unset);
    ChangeListType(*m_window);
    QCOMPARE(list().listType(), ListType::Text);
    QVERIFY(m_platform->messages.isEmpty());
}

void ListWindowsTest::changeCancelLeavesList()
{
    fillList({makeRow(QStringLiteral("a.txt"), QStringLiteral("1 KB"))});
    const QList<ListRow> rows = list().rows();
    // Cancel on the three-button warning must leave both the rows and the type as they were.
    m_platform->messageAnswers.enqueue(MessageAnswer::Cancel);
    ChangeListType(*m_window);
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.at(0).text,
             QStringLiteral("Warning: this action will clear your list, and then change the type of list.\r\r"
                            "Would you like to save your list first?"));
    QCOMPARE(m_platform->messages.at(0).icon, MessageIcon::Exclamation);
    QCOMPARE(m_platform->messages.at(0).buttons, MessageButtons::YesNoCancel);
    QCOMPARE(list().rows(), rows);
    QCOMPARE(list().listType(), ListType::Text);
}

void ListWindowsTest::changeNoClearsAndSwitches()
{
    fillList({makeRow(QStringLiteral("a.txt"), QStringLiteral("1 KB")), makeRow(QStringLiteral("b.txt"), QStringLiteral("1 KB"))});
    list().setListPath(QStringLiteral("/lists/work.qly"));
    m_platform->messageAnswers.enqueue(MessageAnswer::No);
    // Answering No skips saving entirely: no file dialog opens, the list is cleared and switched
    // to WORD, and the path and title still name the old file.
    ChangeListType(*m_window);
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->dialogs.isEmpty());
    QCOMPARE(list().count(), 0);
    QCOMPARE(list().countText(), QStringLiteral("0"));
    QCOMPARE(list().sizeText(), QStringLiteral("0 KB"));
    QCOMPARE(list().status(), ListStatus::Red);
    QCOMPARE(list().listType(), ListType::Word);
    QCOMPARE(list().ListPath(), QStringLiteral("/lists/work.qly"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillary - (work.qly)[*]"));
}

void ListWindowsTest::changeYesClearsOnlyWhatWasSaved_data()
{
    QTest::addColumn<QString>("listFile");   // the list's file before the change, or empty
    QTest::addColumn<QString>("chosenFile"); // the save dialog's answer, or empty to cancel it
    QTest::addColumn<bool>("saved");
    QTest::newRow("dialog cancelled") << "" << "" << false;
    // The "missing" subdirectory is never created in the temporary directory, so writing there
    // fails and a second message is recorded.
    QTest::newRow("write fails") << "missing/work.qly" << "" << false;
    QTest::newRow("written through the dialog") << "" << "new.qly" << true;
    QTest::newRow("written to its file") << "work.qly" << "" << true;
}

void ListWindowsTest::changeYesClearsOnlyWhatWasSaved()
{
    QFETCH(QString, listFile);
    QFETCH(QString, chosenFile);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString listPath = listFile.isEmpty() ? QString() : dir.filePath(listFile);
    // With no list path the save goes to the file chosen in the dialog; otherwise it goes to the
    // list's own file.
    const QString target = listFile.isEmpty() ? dir.filePath(chosenFile) : listPath;
    fillList({makeRow(QStringLiteral("a.txt"), QStringLiteral("1 KB"))});
    list().setListPath(listPath);
    const QList<ListRow> rows = list().rows();
    // A dialog answer is queued only when a file is chosen. In the cancelled case nothing is
    // queued and nothing is saved.
    if (!chosenFile.isEmpty())
        m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({target}));
    m_platform->messageAnswers.enqueue(MessageAnswer::Yes);

    ChangeListType(*m_window);

    // The save dialog appears only when the list has no path of its own.
    QCOMPARE(m_platform->dialogs.size(), listFile.isEmpty() ? 1 : 0);
    // If nothing was written, the change is abandoned and the list keeps its rows, its type and
    // its path.
    if (!saved) {
        QCOMPARE(list().rows(), rows);
        QCOMPARE(list().listType(), ListType::Text);
        QCOMPARE(list().ListPath(), listPath);
        QCOMPARE(m_platform->messages.size(), listFile.isEmpty() ? 1 : 2);
        return;
    }
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved file is a header line, the type tag, then one line per row with its cells joined
    // by '|'.
    QCOMPARE(file.readAll(), QByteArray("QLY List v1.0\r\n<TEXT>\r\na.txt|1 KB||/d/a.txt\r\n"));
    QCOMPARE(list().count(), 0);
    QCOMPARE(list().countText(), QStringLiteral("0"));
    QCOMPARE(list().listType(), ListType::Word);
    // After a successful save the list takes the written file as its path, even though it has just
    // been cleared.
    QCOMPARE(list().ListPath(), target);
    QCOMPARE(m_platform->messages.size(), 1);
}

// QTEST_MAIN creates the QApplication the widgets need, and the moc include supplies the
// meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(ListWindowsTest)
#include "list_windows_test.moc"

/*
 * Qt Test cases for adding files to the list from the file dialog, the folder browser and drops.
 * They run against a real MainWindow whose dialogs and messages come from a ScriptedPlatform and
 * whose settings go to a temporary file. init records a Snapshot of the add-progress display each
 * time rows are inserted, so a test can check what was shown while files arrived. whenRowsReach
 * queues an action once the list reaches a row count, which lets a test cancel an add or start a
 * second add in the middle of one. The last tests drive the real Qt dialogs through timers.
 */
#include "adding/add_files.h"
#include "app/list_view.h"
#include "app/main_window.h"
#include "filelist/path_bytes.h"
#include "filelist/row_order.h"
#include "platform/qt_platform.h"
#include "modal_driver.h"
#include "scripted_platform.h"
#include "temporary_settings.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <QUrl>

#include <functional>
#include <memory>
#include <numeric>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the add-progress display showed when a row arrived.
struct Snapshot {
    // Copied from MainWindow whenever rows arrive: inProgress is progressShown(), and barMaximum
    // is the bar's range at that moment.
    QString activity;
    bool barShown = false;
    bool overlayShown = false;
    int barMaximum = 0;
    bool inProgress = false;
};

// Joins each name to folder with one slash; a folder that already ends in a slash would give two.
QStringList pathsIn(const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

void touch(const QString &path)
{
    QFile file(path);
    // A failed QVERIFY returns from this helper and marks the test failed, but the caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

QStringList touchedFiles(const QString &folder, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        // Padded to three digits, f001.txt to f999.txt, so name order and number order agree for
        // up to 999 files.
        names << QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0'));
        touch(folder + QLatin1Char('/') + names.constLast());
    }
    return names;
}

} // namespace

class AddFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dialogAddsOneFileAtOnce();
    void dialogAddsSeveralFilesThroughTheProgressDisplay();
    void dialogRemembersTheFolder_data();
    void dialogRemembersTheFolder();
    void cancelledDialogChangesNothing();
    void dialogFilterFollowsListTypeAndLastChoice();
    void folderAddsMatchingFilesByName_data();
    void folderAddsMatchingFilesByName();
    void folderAddsNumberedFilesInTheNameSortsOrder();
    void folderWithNothingToAddSaysWhy_data();
    void folderWithNothingToAddSaysWhy();
    void subfoldersAreAddedWhenAsked_data();
    void subfoldersAreAddedWhenAsked();
    void filesAlreadyListedAreToldOnce();
    void droppedFilesGoToTheDropLine_data();
    void droppedFilesGoToTheDropLine();
    void dropOnListView_data();
    void dropOnListView();
    void namesThatAreNotUtf8AreReported_data();
    void namesThatAreNotUtf8AreReported();
    void folderNamedInLatin1IsReported();
    void dialogNamesAreFoundAsTheyAreOnDisk_data();
    void dialogNamesAreFoundAsTheyAreOnDisk();
    void cancelStopsAfterTheFileInHand_data();
    void cancelStopsAfterTheFileInHand();
    void secondAddInTheMiddleOfTheFirst();
    void fullListStopsWithOneMessage_data();
    void fullListStopsWithOneMessage();
    void realDialogReturnsTypedNamesThatDoNotExist_data();
    void realDialogReturnsTypedNamesThatDoNotExist();
    void folderBrowserStartsWhereTheLastAddWasMade();
    void realFolderBrowserTitleAndStart();

private:
    // The path of each row, in list order.
    QStringList listedPaths() const;
    // Runs action from the event loop once the list holds `rows` rows (i.e. during an add).
    void whenRowsReach(int rows, std::function<void()> action);
    // Clicks the widget named CancelLabel, which must be visible.
    void clickCancel();
    // The progress display is gone and the list view paints again.
    void verifyAddEnded();
    // Sends a drag-enter and then a drop at the centre of the list view's viewport; accepted
    // reports whether the enter was accepted.
    void dropMime(QMimeData *mime, bool *accepted);

    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TemporarySettings> m_settings;
    // One entry per rowsInserted, appended by init's connection and cleared in init.
    QList<Snapshot> m_snapshots;
};

void AddFilesTest::init()
{
    // cleanup destroys the window first, before the platform and the settings that were in place
    // when it was built.
    m_settings = std::make_unique<TemporarySettings>();
    m_platform = std::make_unique<ScriptedPlatform>();
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    // Active before the test acts, as the user's window is: activation looks for missing files
    // and would update the totals in the middle of an add.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Every test starts from an empty TEXT list, whose filter the dialog tests expect.
    m_window->fileList().StartNewList(ListType::Text);
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_snapshots.clear();
    // Records one Snapshot per rowsInserted, including rows a test appends itself before an add.
    // The window as context ends the connection along with the window.
    connect(&m_window->fileList(), &QAbstractItemModel::rowsInserted, m_window.get(), [this] {
        const MainWindow &window = *m_window;
        m_snapshots.append({window.activityText(), !window.addFilesProgressBar()->isHidden(),
                            !window.cancelOverlay()->isHidden(), window.addFilesProgressBar()->maximum(),
                            window.progressShown()});
    });
}

void AddFilesTest::cleanup()
{
    m_window.reset();
    m_platform.reset();
    m_folder.reset();
    m_settings.reset();
}

QStringList AddFilesTest::listedPaths() const
{
    QStringList paths;
    for (const ListRow &row : m_window->fileList().rows())
        paths << row.path();
    return paths;
}

void AddFilesTest::whenRowsReach(int rows, std::function<void()> action)
{
    // Held in a shared_ptr so that the lambda can carry its own connection and cut it once the
    // count is reached, which runs the action only once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_window->fileList(), &QAbstractItemModel::rowsInserted, m_window.get(),
                          [this, rows, action, connection] {
                              if (m_window->fileList().count() != rows)
                                  return;
                              disconnect(*connection);
                              // Queued, so the action runs from the event loop after this
                              // insertion; that only happens if the add processes events between
                              // files.
                              QMetaObject::invokeMethod(m_window.get(), action, Qt::QueuedConnection);
                          });
}

void AddFilesTest::clickCancel()
{
    auto *label = m_window->findChild<QWidget *>(QStringLiteral("CancelLabel"));
    // Cancelling needs the label shown; a hidden label fails the test here rather than letting the
    // click go nowhere.
    QVERIFY(label && label->isVisible());
    QTest::mouseClick(label, Qt::LeftButton);
}

void AddFilesTest::verifyAddEnded()
{
    QVERIFY(!m_window->progressShown());
    QVERIFY(m_window->cancelOverlay()->isHidden());
    QCOMPARE(m_window->activityText(), QString());
    QVERIFY(m_window->listView()->updatesEnabled());
}

void AddFilesTest::dropMime(QMimeData *mime, bool *accepted)
{
    QWidget *viewport = m_window->listView()->viewport();
    const QPoint point = viewport->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    *accepted = enter.isAccepted();
    QDropEvent drop(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
}

void AddFilesTest::dialogAddsOneFileAtOnce()
{
    const QString path = m_folder->filePath(QStringLiteral("a.txt"));
    touch(path);
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({path}));
    // A pending event that would see the add in progress if events ran during a single-file add.
    bool eventSawAdd = false;
    // Queued before the add, so it can only run during the add if the add lets the event loop
    // turn.
    QMetaObject::invokeMethod(m_window.get(), [&] { eventSawAdd = m_window->progressShown(); }, Qt::QueuedConnection);

    AddFilesFromDialog(*m_window);
    // Runs the pending event now, after the add; eventSawAdd shows it did not run during the add.
    QCoreApplication::processEvents();

    QCOMPARE(listedPaths(), QStringList{path});
    QCOMPARE(m_snapshots.size(), 1);
    // A single file shows the singular activity text and still goes through the progress display
    // once.
    QCOMPARE(m_snapshots[0].activity, QStringLiteral("Adding File..."));
    QVERIFY(m_snapshots[0].barShown && m_snapshots[0].overlayShown && m_snapshots[0].inProgress);
    QVERIFY(!eventSawAdd);
    verifyAddEnded();
    QCOMPARE(m_window->fileList().countText(), QStringLiteral("1"));
}

void AddFilesTest::dialogAddsSeveralFilesThroughTheProgressDisplay()
{
    // A file already listed, and a typed name that does not exist, are added like any other.
    const QStringList paths = pathsIn(m_folder->path(), {"b.txt", "a.txt", "b.txt", "missing.txt"});
    touch(paths[0]);
    touch(paths[1]);
    m_window->fileList().AppendListItem(paths[1]);
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen(paths));
    QSignalSpy totals(&m_window->fileList(), &FileList::listInfoChanged);

    AddFilesFromDialog(*m_window);

    // The already-listed a.txt, then every chosen path in order, including the second b.txt and
    // the missing file.
    QCOMPARE(listedPaths(), QStringList{paths[1]} + paths);
    // The first snapshot comes from the AppendListItem before the add, so only the four rows of
    // the add are checked.
    QCOMPARE(m_snapshots.size(), 5);
    for (const Snapshot &shot : m_snapshots.mid(1)) {
        QCOMPARE(shot.activity, QStringLiteral("Adding Files..."));
        QVERIFY(shot.barShown && shot.overlayShown && shot.inProgress);
        // The bar's range is the number of chosen paths, 4.
        QCOMPARE(shot.barMaximum, 4);
    }
    // The totals are updated once for the whole add, not once per file.
    QCOMPARE(totals.count(), 1);
    QCOMPARE(m_window->fileList().countText(), QStringLiteral("5"));
    verifyAddEnded();
}

void AddFilesTest::dialogRemembersTheFolder_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("remembered");

    // One file remembers its folder with the trailing separator, several files without it; for
    // files in the root folder that leaves "/".
    QTest::newRow("one file: folder with separator") << QStringList{"/data/a.txt"} << "/data/";
    QTest::newRow("three files: folder without separator")
        << QStringList{"/data/a.txt", "/data/b.txt", "/data/c.txt"} << "/data";
    QTest::newRow("three files in the root folder") << QStringList{"/a.txt", "/b.txt", "/c.txt"} << "/";
}

void AddFilesTest::dialogRemembersTheFolder()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, remembered);
    // The dialog starts in the folder stored under AddFiles, and the add replaces that value.
    m_settings->write("[Commondialog]\r\nAddFiles=/before\r\n");
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen(chosen));

    AddFilesFromDialog(*m_window);

    QCOMPARE(m_platform->dialogs.size(), 1);
    QCOMPARE(m_platform->dialogs[0].request.initialFolder, QStringLiteral("/before"));
    // The stored folder comes from the chosen paths, not from the folder the dialog started in.
    QCOMPARE(m_settings->value(QStringLiteral("Commondialog"), QStringLiteral("AddFiles")), remembered);
    // Paths stay as the dialog gave them: no doubled separator in the root folder.
    QCOMPARE(listedPaths(), chosen);
}

void AddFilesTest::cancelledDialogChangesNothing()
{
    QSignalSpy totals(&m_window->fileList(), &FileList::listInfoChanged);
    FileDialogResult cancelled;
    // The cancelled dialog still hands back the filter pair that was selected when it closed.
    cancelled.filterIndex = 2;
    m_platform->dialogAnswers.enqueue(cancelled);

    AddFilesFromDialog(*m_window);

    QCOMPARE(m_window->fileList().count(), 0);
    QCOMPARE(totals.count(), 0);
    // A cancel writes nothing: the settings file is never created.
    QVERIFY(!m_settings->exists());
    // The shared dialog still remembers the pair it was closed on.
    QCOMPARE(m_window->dialogFilterIndex(), 2);
}

void AddFilesTest::dialogFilterFollowsListTypeAndLastChoice()
{
    const QString textFilter = QStringLiteral("TEXT Files|*.txt;*.log;*.csv|All Files|*.*");
    const QString wordFilter = QStringLiteral("Word documents|*.doc;*.docx;*.docm;*.dot;*.dotx;*.dotm;*.odt;*.ott;*.fodt;*.rtf"
                                              "|WORD Files|*.doc;*.rtf;*.dot;*.txt;*.log;*.csv|All Files|*.*");
    FileDialogResult closedOnAllFiles;
    closedOnAllFiles.filterIndex = 2;

    // Only the first dialog has a queued answer, closed on pair 2; each later dialog starts from
    // the pair the shared dialog holds.
    m_platform->dialogAnswers.enqueue(closedOnAllFiles);
    AddFilesFromDialog(*m_window);
    m_window->fileList().SetListType(ListType::Word);
    AddFilesFromDialog(*m_window);
    m_window->fileList().SetListType(ListType::Unset);
    AddFilesFromDialog(*m_window);
    // Another dialog of the program left a pair number this filter does not have.
    m_window->setDialogFilterIndex(4);
    AddFilesFromDialog(*m_window);

    const auto &dialogs = m_platform->dialogs;
    QCOMPARE(dialogs.size(), 4);
    for (const auto &dialog : dialogs) {
        QCOMPARE(dialog.kind, QStringLiteral("openMany"));
        QCOMPARE(dialog.request.title, QStringLiteral("Add File(s)"));
    }
    // The TEXT list gets the text filter on pair 1. The WORD list keeps pair 2 from the first
    // dialog. An unset list gets the WORD filter. Pair 4 is beyond the three pairs of the WORD
    // filter and falls back to 1.
    QCOMPARE(dialogs[0].request.filter, textFilter);
    QCOMPARE(dialogs[0].request.filterIndex, 1);
    QCOMPARE(dialogs[1].request.filter, wordFilter);
    QCOMPARE(dialogs[1].request.filterIndex, 2);
    QCOMPARE(dialogs[2].request.filter, wordFilter);
    QCOMPARE(dialogs[3].request.filterIndex, 1);
}

void AddFilesTest::folderAddsMatchingFilesByName_data()
{
    QTest::addColumn<ListType>("listType");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("added");

    // Matching ignores letter case, and the names come in case-insensitive name order: a.TXT,
    // B.csv, b.log.
    QTest::newRow("TEXT") << ListType::Text << "*.txt;*.log;*.csv" << QStringList{"a.TXT", "B.csv", "b.log"};
    // Every word-processor document by its name, and the text files.
    QTest::newRow("WORD") << ListType::Word << "*.doc;*.docx;*.docm;*.dot;*.dotx;*.dotm;*.odt;*.ott;*.fodt;*.rtf;*.txt;*.log;*.csv"
                          << QStringList{"a.TXT", "B.csv", "b.log", "c.doc", "g1.docx", "g2.DOCX", "g3.docx", "h.odt",
                                         "H1.odt", "i.fodt"};
}

void AddFilesTest::folderAddsMatchingFilesByName()
{
    QFETCH(ListType, listType);
    QFETCH(QString, pattern);
    QFETCH(QStringList, added);
    const QString folder = m_folder->path();
    // Hidden names, other extensions, and names with a matching extension in the middle, such as
    // k.docx.bak, are left out.
    for (const char *name : {"a.TXT", "b.log", "B.csv", "c.doc", ".d.txt", "f.pdf", "g1.docx", "g2.DOCX", "g3.docx",
                             "h.odt", "H1.odt", "i.fodt", ".j.docx", "k.docx.bak"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    // A folder whose name matches is not a file, and the file inside it is not added either.
    QVERIFY(QDir(folder).mkdir(QStringLiteral("e.txt")));
    touch(folder + QStringLiteral("/e.txt/inner.txt"));
    m_window->fileList().SetListType(listType);
    m_platform->folderAnswers.enqueue(folder);

    AddFilesFromDirectory(*m_window);

    // The browser's title is its prompt, a carriage return, then the list type's patterns.
    QCOMPARE(m_platform->folderBrowserTitles,
             QStringList{QStringLiteral("Browse for a directory...\rSupported Filetypes: ") + pattern});
    QCOMPARE(listedPaths(), pathsIn(folder, added));
    QCOMPARE(m_snapshots.constFirst().activity, QStringLiteral("Adding Files..."));
    // The count shown equals the number of files added.
    QCOMPARE(m_window->fileList().countText(), QString::number(added.size()));
    verifyAddEnded();
}

void AddFilesTest::folderAddsNumberedFilesInTheNameSortsOrder()
{
    const QString folder = m_folder->path();
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("chapter%1.txt").arg(i);
    // Names that differ only in letter case come in a fixed order, which the sort then keeps.
    expected.insert(0, QStringLiteral("Chapter1.txt"));
    // Inserted in front, so the list starts CHAPTER1, Chapter1, chapter1; the rest run in natural
    // order, chapter2 before chapter10.
    expected.insert(0, QStringLiteral("CHAPTER1.txt"));
    for (const QString &name : expected)
        touch(folder + QLatin1Char('/') + name);
    m_platform->folderAnswers.enqueue(folder);

    AddFilesFromDirectory(*m_window);

    QCOMPARE(listedPaths(), pathsIn(folder, expected));
    QList<qsizetype> unchanged(expected.size());
    std::iota(unchanged.begin(), unchanged.end(), 0);
    // Sorting the added rows by name gives the identity order 0, 1, 2 and on, so the add already
    // produced the sort's order.
    QCOMPARE(sortedRowOrder(m_window->fileList().rows(), FileList::FilenameCell, false), unchanged);
}

void AddFilesTest::folderWithNothingToAddSaysWhy_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<QString>("why");
    // Each case ends with no rows, no snapshot and one update of the totals; only a cancelled
    // browser gives no message.
    QTest::newRow("browser cancelled") << "cancelled" << false << "";
    QTest::newRow("empty folder") << "empty" << false << "The folder %1 is empty.";
    QTest::newRow("missing folder") << "missing" << false << "The folder %1 cannot be read.";
    QTest::newRow("only subfolders")
        << "subfolders" << false
        << "The folder %1 holds only subfolders; tick Edit > Include Subfolders to add their files.";
    QTest::newRow("only other files") << "other" << false
                                      << "The folder %1 holds no files a TEXT list takes (*.txt;*.log;*.csv).";
    QTest::newRow("other files with subfolders included")
        << "subfolders" << true
        << "The folder %1 holds no files a TEXT list takes (*.txt;*.log;*.csv), nor do its subfolders.";
}

void AddFilesTest::folderWithNothingToAddSaysWhy()
{
    QFETCH(QString, folder);
    QFETCH(bool, subfolders);
    QFETCH(QString, why);
    // Set before the browser runs, because the message depends on it.
    SetIncludeSubfolders(subfolders);
    QString chosen = m_folder->path();
    if (folder == QLatin1String("missing"))
        chosen = m_folder->filePath(QStringLiteral("gone"));
    if (folder == QLatin1String("subfolders")) {
        // The only file is in a nested folder and is of a type a TEXT list does not take.
        QVERIFY(QDir(chosen).mkpath(QStringLiteral("inner/deeper")));
        touch(chosen + QStringLiteral("/inner/deeper/notes.pdf"));
    }
    if (folder == QLatin1String("other"))
        touch(chosen + QStringLiteral("/letter.doc"));
    // The cancelled case queues no folder for the browser.
    if (folder != QLatin1String("cancelled"))
        m_platform->folderAnswers.enqueue(chosen);
    QSignalSpy totals(&m_window->fileList(), &FileList::listInfoChanged);

    AddFilesFromDirectory(*m_window);

    QCOMPARE(m_window->fileList().count(), 0);
    // The totals are updated once even when nothing was added.
    QCOMPARE(totals.count(), 1);
    QVERIFY(m_snapshots.isEmpty());
    verifyAddEnded();
    QCOMPARE(m_platform->messages.size(), why.isEmpty() ? 0 : 1);
    if (!why.isEmpty()) {
        // %1 is the chosen folder as the browser gave it.
        QCOMPARE(m_platform->messages[0].text, why.arg(chosen));
        QCOMPARE(m_platform->messages[0].icon, MessageIcon::Information);
    }
}

// Natural order within each folder, the folder's own files first, then its subfolders in natural
// order; hidden folders and links to folders stay out.
void AddFilesTest::subfoldersAreAddedWhenAsked_data()
{
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<QStringList>("added");
    // a2 comes before a10 and s2 before s10 by natural order, and s2's own file comes before its
    // deep folder. skip.pdf, the hidden folder and the loop link stay out.
    QTest::newRow("folder alone") << false << QStringList{"a2.txt", "a10.txt", "b.txt"};
    QTest::newRow("with subfolders") << true
                                     << QStringList{"a2.txt", "a10.txt", "b.txt", "s2/y.txt", "s2/deep/z.txt",
                                                    "s10/x1.txt", "s10/x3.txt"};
}

void AddFilesTest::subfoldersAreAddedWhenAsked()
{
    QFETCH(bool, subfolders);
    QFETCH(QStringList, added);
    const QString folder = m_folder->path();
    QDir dir(folder);
    for (const char *sub : {"s10", "s2/deep", ".hidden"})
        QVERIFY(dir.mkpath(QLatin1String(sub)));
    for (const char *name : {"b.txt", "a10.txt", "a2.txt", "s10/x3.txt", "s10/x1.txt", "s10/skip.pdf", "s2/y.txt",
                             "s2/deep/z.txt", ".hidden/h.txt"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    // A link inside s2 that points back to the top folder; following it would reach the same files
    // again without end.
    QVERIFY(QFile::link(folder, folder + QStringLiteral("/s2/loop")));
    // The Edit menu's item turns the setting over and shows it, and the settings file keeps it.
    auto *item = m_window->findChild<QAction *>(QStringLiteral("EditIncludeSubfolders"));
    QVERIFY(item && item->isCheckable());
    if (subfolders)
        item->trigger();
    // The menu refreshes the item's tick when it is about to show.
    Q_EMIT m_window->findChild<QMenu *>(QStringLiteral("EditMenu"))->aboutToShow();
    QCOMPARE(item->isChecked(), subfolders);
    // IncludeSubfolders is written as 1 when on and reads as empty when off.
    QCOMPARE(m_settings->value(QStringLiteral("AddDirectory"), QStringLiteral("IncludeSubfolders")),
             subfolders ? QStringLiteral("1") : QString());
    m_platform->folderAnswers.enqueue(folder);

    AddFilesFromDirectory(*m_window);

    QCOMPARE(listedPaths(), pathsIn(folder, added));
    // The browser's title says when subfolders will be included.
    QCOMPARE(m_platform->folderBrowserTitles.constFirst().endsWith(QStringLiteral("\rSubfolders included")),
             subfolders);
    QVERIFY(m_platform->messages.isEmpty());
    // One step of the history, whatever the folders.
    m_window->fileList().undo();
    QCOMPARE(m_window->fileList().count(), 0);
}

// Files listed again are added, and told once per add.
void AddFilesTest::filesAlreadyListedAreToldOnce()
{
    const QStringList files = pathsIn(m_folder->path(), {"a.txt", "b.txt", "c.txt"});
    for (const QString &file : files)
        touch(file);
    m_window->fileList().AppendListItem(files[0]);
    m_window->fileList().AppendListItem(files[2]);
    m_platform->dialogAnswers << ScriptedPlatform::chosen(files) << ScriptedPlatform::chosen({files[1]});

    AddFilesFromDialog(*m_window);
    // The already-listed a.txt and c.txt are added again, and the message counts those two.
    QCOMPARE(listedPaths(), (QStringList{files[0], files[2]} + files));
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages[0].text, QStringLiteral("2 files were already in the list."));
    QCOMPARE(m_platform->messages[0].icon, MessageIcon::Information);

    AddFilesFromDialog(*m_window);
    QCOMPARE(m_platform->messages.size(), 2);
    // The second add counts only its own file and uses the singular wording.
    QCOMPARE(m_platform->messages[1].text, QStringLiteral("1 file was already in the list."));
}

void AddFilesTest::dropOnListView_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("three files") << "files";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("text") << "text";
    QTest::newRow("web link") << "link";
}

void AddFilesTest::dropOnListView()
{
    QFETCH(QString, kind);
    const QString folder = m_folder->path();
    // A program file and a file already listed are added like the rest.
    const QStringList files = pathsIn(folder, {"c.txt", "tool.exe", "a.txt"});
    for (const QString &file : files)
        touch(file);
    m_window->fileList().AppendListItem(files[2]);
    QStringList expectedAdded;
    auto mime = std::make_unique<QMimeData>();
    if (kind == QLatin1String("files")) {
        // The listed a.txt is dropped again along with the others.
        mime->setUrls({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1]), QUrl::fromLocalFile(files[2])});
        expectedAdded = files;
    } else if (kind == QLatin1String("folder")) {
        // Its files, as Add Directory adds them: those the list type takes, in name order.
        mime->setUrls({QUrl::fromLocalFile(folder)});
        // Only a.txt and c.txt, in name order; tool.exe is not a type a TEXT list takes.
        expectedAdded = QStringList{files[2], files[0]};
    } else if (kind == QLatin1String("text")) {
        // Text and a web link are refused: nothing is added, the totals are not updated and no
        // message is shown.
        mime->setText(files[0]);
    } else {
        mime->setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
    }
    QSignalSpy totals(&m_window->fileList(), &FileList::listInfoChanged);

    bool accepted = false;
    dropMime(mime.get(), &accepted);

    // The drag is accepted only when it would add files.
    QCOMPARE(accepted, !expectedAdded.isEmpty());
    QCOMPARE(listedPaths(), QStringList{files[2]} + expectedAdded);
    QCOMPARE(totals.count(), expectedAdded.isEmpty() ? 0 : 1);
    // One snapshot from the AppendListItem before the drop, plus one per added row.
    QCOMPARE(m_snapshots.size(), 1 + expectedAdded.size());
    verifyAddEnded();
    // a.txt was listed already: the drop says so once.
    QCOMPARE(m_platform->messages.size(), expectedAdded.isEmpty() ? 0 : 1);
    if (!expectedAdded.isEmpty())
        QCOMPARE(m_platform->messages[0].text, QStringLiteral("1 file was already in the list."));
}

void AddFilesTest::droppedFilesGoToTheDropLine_data()
{
    QTest::addColumn<int>("overRow");
    QTest::addColumn<int>("yOffset");
    QTest::addColumn<QStringList>("expected");
    // With rows 1 to 4, the lower half of row 2 puts the line after row 2, at 2, and the upper
    // half of row 1 puts it at 0. overRow 0 means below the last row, at 4.
    QTest::newRow("lower half of row 2") << 2 << 3 << QStringList{"1", "2", "x", "y", "3", "4"};
    QTest::newRow("upper half of row 1") << 1 << -3 << QStringList{"x", "y", "1", "2", "3", "4"};
    QTest::newRow("below the last row") << 0 << 0 << QStringList{"1", "2", "3", "4", "x", "y"};
}

// Files dropped from the file manager go where the line is drawn, as dragged rows do, and one
// undo takes them out again.
void AddFilesTest::droppedFilesGoToTheDropLine()
{
    QFETCH(int, overRow);
    QFETCH(int, yOffset);
    QFETCH(QStringList, expected);
    const QString folder = m_folder->path();
    for (const char *name : {"1", "2", "3", "4"})
        m_window->fileList().AppendListItem(folder + QLatin1Char('/') + QLatin1String(name));
    m_window->fileList().UpdateListInfo();
    const int stepsBefore = m_window->fileList().undoStack()->count();
    auto *view = qobject_cast<ListView *>(m_window->listView());
    // The centre of row overRow, moved up or down by yOffset; for overRow 0, a point near the
    // bottom of the viewport, below the four rows.
    const QPoint at = overRow > 0 ? view->visualRect(view->model()->index(overRow - 1, 0)).center() + QPoint(0, yOffset)
                                  : QPoint(10, view->viewport()->height() - 2);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/x")), QUrl::fromLocalFile(folder + QStringLiteral("/y"))});

    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    const int lineAt = expected.indexOf(QStringLiteral("x"));
    // The line drawn during the drag is where x lands after the drop.
    QCOMPARE(view->dropRow(), lineAt);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);

    QCOMPARE(listedPaths(), pathsIn(folder, expected));
    // The drop clears the line.
    QCOMPARE(view->dropRow(), -1);
    // Both files go in as one step, which one undo takes back.
    QCOMPARE(m_window->fileList().undoStack()->count(), stepsBefore + 1);
    m_window->fileList().undo();
    QCOMPARE(listedPaths(), pathsIn(folder, {"1", "2", "3", "4"}));
}

void AddFilesTest::namesThatAreNotUtf8AreReported_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("folder") << "folder";
    QTest::newRow("drop") << "drop";
    QTest::newRow("dialog") << "dialog";
}

// A name the program cannot open as text (Latin-1 bytes) is never left out without a word: the
// files it can open are added and the rest named once, as they are on disk.
void AddFilesTest::namesThatAreNotUtf8AreReported()
{
    QFETCH(QString, way);
    const QByteArray folder = QFile::encodeName(m_folder->path());
    const QList<QByteArray> latin1{"caf\xe9.txt", "\xff\\x.txt"};
    for (const QByteArray &name : latin1 + QList<QByteArray>{"plain.txt"}) {
        // Created with open on the raw bytes; O_EXCL makes the call fail if the name is already
        // there.
        const int descriptor = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(descriptor >= 0);
        ::close(descriptor);
    }
    const QString plain = m_folder->filePath(QStringLiteral("plain.txt"));
    if (way == QLatin1String("folder")) {
        m_platform->folderAnswers.enqueue(m_folder->path());
        AddFilesFromDirectory(*m_window);
    } else if (way == QLatin1String("dialog")) {
        // The file dialog hands back names decoded, each bad byte as U+FFFD.
        QStringList picked{plain};
        for (const QByteArray &name : latin1)
            picked << QFile::decodeName(folder + '/' + name);
        m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen(picked));
        AddFilesFromDialog(*m_window);
    } else {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls{QUrl::fromLocalFile(plain)};
        for (const QByteArray &name : latin1)
            urls << QUrl::fromEncoded("file://" + (folder + '/' + name).toPercentEncoding("/"));
        mime->setUrls(urls);
        bool accepted = false;
        dropMime(mime.get(), &accepted);
        QVERIFY(accepted);
    }

    QCOMPARE(listedPaths(), QStringList{plain});
    QCOMPARE(m_platform->messages.size(), 1);
    const QString shownFolder = m_folder->path() + QLatin1Char('/');
    // The message counts the names, separates them with carriage returns, shows each bad byte as
    // \xHH, and doubles a backslash that is part of a name.
    QCOMPARE(m_platform->messages.constFirst().text,
             QStringLiteral("2 files were not added because their names are not valid UTF-8:\r%1caf\\xE9.txt\r%1\\xFF\\\\x.txt")
                 .arg(shownFolder));
    verifyAddEnded();
}

// The folder browser decodes the chosen folder's name too: a folder named in Latin-1 has files the
// program cannot open by name, and each of them is reported, none left out without a word.
void AddFilesTest::folderNamedInLatin1IsReported()
{
    const QByteArray folder = QFile::encodeName(m_folder->path()) + "/d\xe9";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    for (const QByteArray &name : {QByteArray("b.txt"), QByteArray("a.txt"), QByteArray(".hidden.txt")}) {
        const int descriptor = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(descriptor >= 0);
        ::close(descriptor);
    }
    // The folder is given decoded, as the browser hands it back.
    m_platform->folderAnswers.enqueue(QFile::decodeName(folder));
    AddFilesFromDirectory(*m_window);

    QCOMPARE(listedPaths(), QStringList());
    QCOMPARE(m_platform->messages.size(), 1);
    // a.txt comes before b.txt, and the hidden file is not reported.
    QCOMPARE(m_platform->messages.constFirst().text,
             QStringLiteral("2 files were not added because their names are not valid UTF-8:\r%1/d\\xE9/a.txt\r%1/d\\xE9/b.txt")
                 .arg(m_folder->path()));
    verifyAddEnded();
}

// A name the file dialog decoded is looked up as it is on disk, in folders whose own names are
// not UTF-8 too: each file it may stand for is reported once, and a picked file that is simply
// gone stays a row as any other.
void AddFilesTest::dialogNamesAreFoundAsTheyAreOnDisk_data()
{
    QTest::addColumn<QList<QByteArray>>("onDisk");
    QTest::addColumn<QList<QByteArray>>("picked");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("reported");

    QTest::newRow("file in a Latin-1 folder")
        << QList<QByteArray>{"d\xe9/plain.txt"} << QList<QByteArray>{"d\xe9/plain.txt"} << QStringList()
        << QStringList{"d\\xE9/plain.txt"};
    // Two different files decode to the same name; picking that name twice reports each file once,
    // not the name twice.
    QTest::newRow("two names that decode alike, picked twice")
        << QList<QByteArray>{"caf\xe9.txt", "caf\xe8.txt"} << QList<QByteArray>{"caf\xe9.txt", "caf\xe9.txt"}
        << QStringList() << QStringList{"caf\\xE8.txt", "caf\\xE9.txt"};
    // Bytes that are valid UTF-8 for U+FFFD make an ordinary name, which is listed.
    QTest::newRow("U+FFFD that is really in the name")
        << QList<QByteArray>{"r\xef\xbf\xbd.txt"} << QList<QByteArray>{"r\xef\xbf\xbd.txt"}
        << QStringList{QStringLiteral("r\uFFFD.txt")} << QStringList();
    // With no file on disk, the decoded name is listed like any other picked file that is missing.
    QTest::newRow("gone meanwhile") << QList<QByteArray>{} << QList<QByteArray>{"g\xe9.txt"}
                                    << QStringList{QStringLiteral("g\uFFFD.txt")} << QStringList();
}

void AddFilesTest::dialogNamesAreFoundAsTheyAreOnDisk()
{
    QFETCH(QList<QByteArray>, onDisk);
    QFETCH(QList<QByteArray>, picked);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, reported);
    const QByteArray folder = QFile::encodeName(m_folder->path()) + '/';
    for (const QByteArray &name : onDisk) {
        // A name with a slash needs its first folder made first.
        if (name.contains('/'))
            QVERIFY(::mkdir((folder + name.left(name.indexOf('/'))).constData(), 0700) == 0);
        const int descriptor = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(descriptor >= 0);
        ::close(descriptor);
    }
    QStringList pickedPaths;
    for (const QByteArray &name : picked)
        pickedPaths << QFile::decodeName(folder + name);
    // Each picked path is decoded as the dialog would hand it back.
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen(pickedPaths));

    AddFilesFromDialog(*m_window);

    QCOMPARE(listedPaths(), pathsIn(m_folder->path(), listed));
    QCOMPARE(m_platform->messages.size(), reported.isEmpty() ? 0 : 1);
    // NotAddedMessage builds the expected text from the reported paths in order.
    if (!reported.isEmpty())
        QCOMPARE(m_platform->messages.constFirst().text,
                 NotAddedMessage(pathsIn(m_folder->path(), reported)));
    verifyAddEnded();
}

void AddFilesTest::cancelStopsAfterTheFileInHand_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("cancelAt");

    QTest::newRow("dialog, 10th of 100") << "dialog" << 100 << 10;
    QTest::newRow("folder, 3rd of 20") << "folder" << 20 << 3;
    QTest::newRow("drop, 5th of 50") << "drop" << 50 << 5;
}

void AddFilesTest::cancelStopsAfterTheFileInHand()
{
    QFETCH(QString, way);
    QFETCH(int, files);
    QFETCH(int, cancelAt);
    // Files f001.txt onward, created and listed in that order.
    const QStringList paths = pathsIn(m_folder->path(), touchedFiles(m_folder->path(), files));
    // A cancel left over from an earlier add does not stop this one.
    m_window->setAddingCancelled(true);
    // The cancel is clicked from the event loop once cancelAt rows are listed.
    whenRowsReach(cancelAt, [this] { clickCancel(); });

    if (way == QLatin1String("dialog")) {
        m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen(paths));
        AddFilesFromDialog(*m_window);
    } else if (way == QLatin1String("folder")) {
        m_platform->folderAnswers.enqueue(m_folder->path());
        AddFilesFromDirectory(*m_window);
    } else {
        AddDroppedFiles(*m_window, paths);
    }

    // Exactly cancelAt rows: the file in hand when the cancel came is finished, and no later file
    // is started.
    QCOMPARE(listedPaths(), paths.mid(0, cancelAt));
    // The flag stays set after the add has ended.
    QVERIFY(m_window->addingCancelled());
    verifyAddEnded();
    // The count shows the rows actually added.
    QCOMPARE(m_window->fileList().countText(), QString::number(cancelAt));
}

void AddFilesTest::secondAddInTheMiddleOfTheFirst()
{
    const QString folder = m_folder->path();
    const QStringList first = pathsIn(folder, {"1.txt", "2.txt", "3.txt", "4.txt"});
    const QStringList second = pathsIn(folder, {"x.txt", "y.txt"});
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen(first));
    // Starts true, so the check fails if the action never runs.
    bool shownAfterSecond = true;
    // The drop runs its whole add inside the first one, between its second and third rows. Once
    // the drop ends, the display is hidden even though the first add is still going.
    whenRowsReach(2, [&] {
        AddDroppedFiles(*m_window, second);
        shownAfterSecond = m_window->progressShown();
    });

    AddFilesFromDialog(*m_window);

    QVERIFY(!shownAfterSecond);
    // x and y land after the first add's second row, and the first add goes on after them.
    QCOMPARE(listedPaths(), first.mid(0, 2) + second + first.mid(2));
    // The first add showed its display again for its remaining files.
    QCOMPARE(m_snapshots.size(), 6);
    QVERIFY(m_snapshots[4].barShown && m_snapshots[5].barShown);
    QCOMPARE(m_snapshots[4].barMaximum, 4);
    verifyAddEnded();
    QCOMPARE(m_window->fileList().countText(), QStringLiteral("6"));
}

void AddFilesTest::fullListStopsWithOneMessage_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("freeRows");

    QTest::newRow("five files, two free rows") << 5 << 2;
    QTest::newRow("one file, no free row") << 1 << 0;
}

void AddFilesTest::fullListStopsWithOneMessage()
{
    QFETCH(int, chosen);
    QFETCH(int, freeRows);
    // Default rows, each given a path, fill the list to freeRows short of MaxRows.
    QList<ListRow> rows(FileList::MaxRows - freeRows);
    for (ListRow &row : rows)
        row.cells[FileList::FilepathCell] = QStringLiteral("/old.txt");
    m_window->fileList().setRows(rows);
    QStringList paths;
    // New paths that need not exist.
    for (int i = 1; i <= chosen; ++i)
        paths << QStringLiteral("/new%1.txt").arg(i);
    m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen(paths));

    AddFilesFromDialog(*m_window);

    QCOMPARE(m_window->fileList().count(), FileList::MaxRows);
    // Only the first freeRows of the chosen files fit; the rest are not added.
    QCOMPARE(listedPaths().mid(FileList::MaxRows - freeRows), paths.mid(0, freeRows));
    QCOMPARE(m_platform->messages.size(), 1);
    // One exclamation message however many files did not fit, with the limit written as 32,767.
    QCOMPARE(m_platform->messages[0].text, QStringLiteral("The list is full: it holds at most 32,767 files."));
    QCOMPARE(m_platform->messages[0].icon, MessageIcon::Exclamation);
    verifyAddEnded();
    QCOMPARE(m_window->fileList().countText(), QString::number(FileList::MaxRows));
}

void AddFilesTest::realDialogReturnsTypedNamesThatDoNotExist_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("filterLeft"); // the dialog's filter when it stayed open
    QTest::newRow("one name") << "missing.txt" << QStringList{"missing.txt"} << "";
    QTest::newRow("two names") << "\"m2.txt\" \"m1.txt\"" << QStringList{"m2.txt", "m1.txt"} << "";
    QTest::newRow("an existing file") << "a.txt" << QStringList{"a.txt"} << "";
    // A wildcard changes the dialog's filter instead of choosing files, so the dialog stays open;
    // the test then reads its filter and closes it.
    QTest::newRow("a wildcard") << "*.log" << QStringList{} << "*.log";
    QTest::newRow("a wildcard of one letter") << "?.txt" << QStringList{} << "?.txt";
}

void AddFilesTest::realDialogReturnsTypedNamesThatDoNotExist()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QFETCH(QString, filterLeft);
    touch(m_folder->filePath(QStringLiteral("a.txt")));
    QString typedInto;
    QString openFilter;
    // Types into the dialog once it runs, then accepts it; gives up after a while
    // so that the test cannot hang on the dialog.
    std::function<void(int)> typeNames = [&](int triesLeft) {
        // Tried every 10 ms, at most 200 times, until the dialog is the active modal widget.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                QTimer::singleShot(10, [&, triesLeft] { typeNames(triesLeft - 1); });
            return;
        }
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (nameEdit) {
            nameEdit->setText(typed);
            typedInto = dialog->windowTitle();
        }
        // Should the dialog refuse the names, its message box is closed instead of waited on.
        QTimer::singleShot(100, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->reject();
        });
        // Accepting directly: names the dialog takes close it and fill result.paths.
        QMetaObject::invokeMethod(dialog, "accept");
        if (dialog->isVisible()) {
            openFilter = dialog->selectedNameFilter();
            dialog->reject();
        }
    };
    // Started from the event loop, which runs once openFiles shows the dialog.
    QTimer::singleShot(0, [&] { typeNames(200); });
    FileDialogRequest request{QStringLiteral("Add File(s)"), QStringLiteral("TEXT Files|*.txt|All Files|*.*"),
                              m_folder->path(), 1};

    QtPlatform real;
    // openFiles runs the dialog modally, and the timers above act from inside its event loop.
    const FileDialogResult result = real.openFiles(m_window.get(), request);

    // The names were typed into a dialog with this title, so the request's title reached it.
    QCOMPARE(typedInto, QStringLiteral("Add File(s)"));
    // Typed names come back joined to the dialog's folder, whether they exist or not, in the order
    // typed.
    QCOMPARE(result.paths, pathsIn(m_folder->path(), names));
    QCOMPARE(openFilter, filterLeft);
}

void AddFilesTest::folderBrowserStartsWhereTheLastAddWasMade()
{
    touch(m_folder->filePath(QStringLiteral("a.txt")));
    m_platform->folderAnswers.enqueue(m_folder->path());
    AddFilesFromDirectory(*m_window);
    AddFilesFromDirectory(*m_window); // cancelled: remembers nothing
    AddFilesFromDirectory(*m_window);
    // The first browser's start is not checked. After the add, and again after the cancel, the
    // later two start in the folder that was added.
    QCOMPARE(m_platform->folderBrowserStarts.size(), 3);
    QCOMPARE(m_platform->folderBrowserStarts.mid(1), (QStringList{m_folder->path(), m_folder->path()}));
}

void AddFilesTest::realFolderBrowserTitleAndStart()
{
    QStringList titles;
    QStringList folders;
    // For each modal QFileDialog, notes its title and folder, then rejects it from the event loop
    // so that the browser returns an empty string.
    const ModalDriver driver([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            titles << dialog->windowTitle();
            folders << dialog->directory().absolutePath();
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }
    });
    QtPlatform real;
    QCOMPARE(real.browseForFolder(m_window.get(), QStringLiteral("Browse...\rSupported Filetypes: *.txt"), QString()),
             QString());
    QCOMPARE(real.browseForFolder(m_window.get(), QStringLiteral("Browse..."), m_folder->path()), QString());
    // The carriage return in the title is shown as a spaced em dash; with no start folder the
    // browser opens in the home folder.
    QCOMPARE(titles, (QStringList{QStringLiteral("Browse... \u2014 Supported Filetypes: *.txt"),
                                  QStringLiteral("Browse...")}));
    QCOMPARE(folders, (QStringList{QDir::homePath(), m_folder->path()}));
}

QTEST_MAIN(AddFilesTest)
#include "add_files_test.moc"

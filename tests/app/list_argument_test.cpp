/*
 * Tests how the program reads its command line and what startup does with a list or files handed
 * to it. `init` gives each test a fresh `ScriptedPlatform`, whose `messages` hold what the user
 * was told. Tests that start the program set `TemporarySettings`, call `RunStartup`, then inspect
 * `MainWindow::instance()` and the New List dialog. `cleanup` tears this down in a fixed order so
 * the next test starts with no window and with `StartingUp` false. The last test runs the built
 * program as a separate process, to check option-like names before and after "--".
 */
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/new_list.h"
#include "app/startup.h"
#include "open_new_list.h"
#include "scripted_platform.h"
#include "settings/preferences_window.h"
#include "settings/tips_window.h"
#include "temporary_settings.h"
#include "test_documents.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Settings text for every test that starts up, so the splash screen is not asked to show; a test
// can append more sections, as `startsWithTheListGiven` does for the tips.
const QByteArray noSplash = "[Splashscreen]\r\nDoNotShowAtStartup=1\r\n";

} // namespace

class ListArgumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void parseCommandLine_data();
    void parseCommandLine();
    void startsWithTheListGiven();
    void startsWithTheFilesGiven_data();
    void startsWithTheFilesGiven();
    void listThatDoesNotOpen_data();
    void listThatDoesNotOpen();
    void foldersAndFifosAreNotAdded();
    void optionLikeNamesNeverReachQt();

private:
    // Writes the bytes under `name` inside `m_folder` and returns the path; a failed open or short
    // write ends the whole run through `qFatal`. It also writes plain files and documents, not
    // only lists.
    QString writeList(const QString &name, const QByteArray &bytes) const;

    // Made once for the test object and shared by every test function, so a file written by one
    // test is still there in later ones.
    QTemporaryDir m_folder;
    // Recreated in `init` and released last in `cleanup`; tests read its `messages` to see what
    // the user was shown.
    std::unique_ptr<ScriptedPlatform> m_platform;
    // Set only by tests that start the program; released in `cleanup` before the platform.
    std::unique_ptr<TemporarySettings> m_settings;
};

void ListArgumentTest::init()
{
    // A new platform for each test, so messages left by an earlier test are never counted.
    m_platform = std::make_unique<ScriptedPlatform>();
}

void ListArgumentTest::cleanup()
{
    // `instance()` is null after tests that never start up, and deleting null does nothing.
    delete MainWindow::instance();
    // Objects queued with `deleteLater` are destroyed now rather than during a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PreferencesWindow::discard();
    TipsWindow::discard();
    // Reset by hand because startup leaves it true whenever the New List dialog is still open.
    StartingUp = false;
    m_settings.reset();
    m_platform.reset();
}

QString ListArgumentTest::writeList(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_folder.filePath(name);
    // `WriteOnly` truncates, so a name written again by a later test gets only the new bytes.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void ListArgumentTest::parseCommandLine_data()
{
    using Action = CommandLine::Action;
    // Expected list and file paths are absolute: a relative argument such as "sub/a.qly" is
    // expected as the current folder plus "/sub/a.qly".
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("listFile");
    // Only whether a problem text was set is compared, not its wording.
    QTest::addColumn<bool>("problem");
    QTest::addColumn<QStringList>("files");
    const QString here = QDir::currentPath();
    // The name does not end in ".qly", so this row shows a list being recognised by its header
    // line; writing it into `m_folder` gives an absolute path.
    const QString headed = writeList(QStringLiteral("headed.list"), "QLY List v1.0\r\n<TEXT>\r\n");
    QTest::newRow("none") << QStringList{} << int(Action::Start) << QString() << false << QStringList();
    QTest::newRow("absolute list") << QStringList{"/lists/a.qly"} << int(Action::Start) << "/lists/a.qly" << false << QStringList();
    QTest::newRow("relative list") << QStringList{"sub/a.qly"} << int(Action::Start) << here + "/sub/a.qly" << false << QStringList();
    // The leading "./" keeps the name from being read as an option, and the expected path drops
    // it.
    QTest::newRow("dash in a path") << QStringList{"./-a.qly"} << int(Action::Start) << here + "/-a.qly" << false << QStringList();
    QTest::newRow("version") << QStringList{"--version"} << int(Action::ShowVersion) << QString() << false << QStringList();
    QTest::newRow("help") << QStringList{"--help"} << int(Action::ShowHelp) << QString() << false << QStringList();
    // A refused argument leaves the action at `Start` with a problem set.
    QTest::newRow("unknown option") << QStringList{"--open"} << int(Action::Start) << QString() << true << QStringList();
    // Qt's own options are no options of ours: refused, never handed on.
    QTest::newRow("-display") << QStringList{"-display", ":77"} << int(Action::Start) << QString() << true << QStringList();
    QTest::newRow("-platformpluginpath") << QStringList{"-platformpluginpath", "plugins"} << int(Action::Start)
                                         << QString() << true << QStringList();
    QTest::newRow("-style after a file") << QStringList{"a.txt", "-style", "x"} << int(Action::Start) << QString()
                                         << true << QStringList();
    // After "--" every argument is a file, whatever its name.
    QTest::newRow("-- then option-like names") << QStringList{"--", "-display", ":77", "-notes.txt"} << int(Action::Start)
                                               << QString() << false
                                               << QStringList{here + "/-display", here + "/:77", here + "/-notes.txt"};
    // Only the first "--" ends the options; the second one is a file name.
    QTest::newRow("files on both sides of --") << QStringList{"a.txt", "--", "-b.txt", "--"} << int(Action::Start)
                                               << QString() << false
                                               << QStringList{here + "/a.txt", here + "/-b.txt", here + "/--"};
    // After "--", even the program's own options are file names, and the action stays `Start`.
    QTest::newRow("-- then --join") << QStringList{"--", "--join", "--version"} << int(Action::Start) << QString()
                                    << false << QStringList{here + "/--join", here + "/--version"};
    // A ".qly" name after "--" is still taken as the list.
    QTest::newRow("-- then a list") << QStringList{"--", "-a.qly"} << int(Action::Start) << here + "/-a.qly" << false
                                    << QStringList();
    QTest::newRow("-- alone") << QStringList{"--"} << int(Action::Start) << QString() << false << QStringList();
    // `--version` counts only when it is the sole argument; anything after it, even "--", makes it
    // a problem.
    QTest::newRow("version before --") << QStringList{"--version", "--", "a.txt"} << int(Action::Start) << QString()
                                       << true << QStringList();
    QTest::newRow("single dash") << QStringList{"-"} << int(Action::Start) << QString() << true << QStringList();
    QTest::newRow("empty argument") << QStringList{""} << int(Action::Start) << QString() << true << QStringList();
    // Only one list can be given; a second one is a problem, not a file.
    QTest::newRow("two lists") << QStringList{"a.qly", "b.qly"} << int(Action::Start) << QString() << true << QStringList();
    QTest::newRow("version and more") << QStringList{"--version", "a.qly"} << int(Action::Start) << QString()
                                      << true << QStringList();
    QTest::newRow("a list by its header") << QStringList{headed} << int(Action::Start) << headed << false << QStringList();
    QTest::newRow("one file") << QStringList{"a.txt"} << int(Action::Start) << QString() << false
                              << QStringList{here + "/a.txt"};
    QTest::newRow("files") << QStringList{"b.txt", "sub/a.doc"} << int(Action::Start) << QString() << false
                           << QStringList{here + "/b.txt", here + "/sub/a.doc"};
    // A list mixed with files is refused rather than added as a file.
    QTest::newRow("a list among files") << QStringList{"a.txt", "b.qly"} << int(Action::Start) << QString() << true << QStringList();
    // Checked in detail in `parseCommandLine`: "--output=o.txt" is the joined form,
    // "--strip-first" takes "2" as its value, and "-q" sets quiet.
    QTest::newRow("join") << QStringList{"--join", "b.qly", "--output=o.txt", "--strip-first", "2", "-q"}
                          << int(Action::Join) << QString() << false << QStringList();
    QTest::newRow("join, skip failed") << QStringList{"--join", "b.qly", "--output", "o", "--skip-failed"}
                                       << int(Action::Join) << QString() << false << QStringList();
    QTest::newRow("join without output") << QStringList{"--join", "b.qly"} << int(Action::Join) << QString() << true << QStringList();
    // Here `--join` comes last with no list after it; the action is already `Join`, but there is a
    // problem.
    QTest::newRow("join, value missing") << QStringList{"--output", "o.txt", "--join"} << int(Action::Join) << QString()
                                         << true << QStringList();
    // A flag such as `--quiet` takes no value, so "=yes" is a problem.
    QTest::newRow("join, flag with a value") << QStringList{"--join", "b.qly", "--output", "o", "--quiet=yes"}
                                             << int(Action::Join) << QString() << true << QStringList();
    QTest::newRow("join, WORD layout options")
        << QStringList{"--join", "b.qly", "--output", "o.pdf", "--page-break", "--keep-page-layout", "--bookmarks",
                       "--contents", "--odd-pages", "--restart-numbering"}
        << int(Action::Join) << QString() << false << QStringList();
    // `--editing-settings` cannot be combined with a WORD layout option.
    QTest::newRow("join, WORD option and the settings")
        << QStringList{"--join", "b.qly", "--output", "o.pdf", "--editing-settings", "--bookmarks"} << int(Action::Join)
        << QString() << true << QStringList();
    QTest::newRow("join as text") << QStringList{"--join", "b.qly", "--output", "o", "--as-text"} << int(Action::Join)
                                  << QString() << false << QStringList();
    QTest::newRow("join, Qt's option") << QStringList{"--join", "b.qly", "--output", "o", "-display", ":77"}
                                       << int(Action::Join) << QString() << true << QStringList();
    // In a join, a file after "--" is a problem, while a bare "--" at the end is accepted.
    QTest::newRow("join, a file after --") << QStringList{"--join", "b.qly", "--output", "o", "--", "c.txt"}
                                           << int(Action::Join) << QString() << true << QStringList();
    QTest::newRow("join, -- at the end") << QStringList{"--join", "b.qly", "--output", "o", "--"} << int(Action::Join)
                                         << QString() << false << QStringList();
}

void ListArgumentTest::parseCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, listFile);
    QFETCH(bool, problem);
    QFETCH(QStringList, files);
    // Parses the fetched arguments directly, without starting the program.
    const CommandLine commandLine = ParseCommandLine(arguments);
    QCOMPARE(int(commandLine.action), action);
    QCOMPARE(commandLine.listFile, listFile);
    QCOMPARE(!commandLine.problem.isEmpty(), problem);
    QCOMPARE(commandLine.files, files);
    // Only the "join" row checks the whole join request; its paths are made absolute from the
    // current folder like the list and file paths.
    if (QTest::currentDataTag() == QLatin1String("join")) {
        const ShellJoinRequest &join = commandLine.join;
        QCOMPARE(join.listFile, QDir::currentPath() + "/b.qly");
        QCOMPARE(join.outputPath, QDir::currentPath() + "/o.txt");
        QVERIFY(join.options.stripFirstLines && !join.options.stripLastLines && join.quiet && !join.editingSettings);
        // The strip count is kept as the text given, here "2".
        QCOMPARE(join.options.stripFirstLinesValue, QStringLiteral("2"));
        QVERIFY(!join.asText);
    }
    if (QTest::currentDataTag() == QLatin1String("join, WORD layout options")) {
        const EditingOptions &options = commandLine.join.options;
        QVERIFY(options.pageBreakBetweenFiles && options.keepPageLayout && options.bookmarkEachDocument);
        QVERIFY(options.contentsPage && options.oddPageStart && options.restartNumbering && !options.stripFirstLines);
    }
    if (QTest::currentDataTag() == QLatin1String("join as text"))
        QVERIFY(commandLine.join.asText && !commandLine.join.quiet);
    // Checked on every row: only "join, skip failed" sets it, so no other row, joining or not,
    // turns it on.
    QCOMPARE(commandLine.join.skipFailed, QTest::currentDataTag() == QLatin1String("join, skip failed"));
}

void ListArgumentTest::startsWithTheListGiven()
{
    // Tips are switched on with one tip, to show they still appear once the list opens.
    m_settings = std::make_unique<TemporarySettings>(noSplash + "[Tips]\r\nShowAtStartup=1\r\nCount=1\r\nTip1=Hi\r\n");
    // A WORD list of two rows; fields are split by "|", and the last one is the row's path.
    const QString path = writeList(QStringLiteral("work.qly"), "QLY List v1.0\r\n<WORD>\r\n"
                                                               "a.doc|1 KB|d|/docs/a.doc\r\n"
                                                               "b.doc|2 KB|d|/docs/b.doc\r\n");
    RunStartup(path);

    MainWindow *window = MainWindow::instance();
    QVERIFY(window && window->isVisible());
    // No New List dialog when the given list opens.
    QVERIFY(!openNewList());
    // Opening a list ends startup; compare `listThatDoesNotOpen`, where it stays true.
    QVERIFY(!StartingUp);
    QVERIFY(m_platform->messages.isEmpty());
    const FileList &list = window->fileList();
    QCOMPARE(list.listType(), ListType::Word);
    QCOMPARE(list.count(), 2);
    // `rows()` counts from zero, so index 1 is the second row, b.doc; `cell` in the later tests
    // counts rows from 1.
    QCOMPARE(list.rows().at(1).path(), QStringLiteral("/docs/b.doc"));
    QCOMPARE(list.ListPath(), path);
    // The caption carries the list's file name; "[*]" is where Qt shows the modified mark.
    QCOMPARE(window->windowTitle(), QStringLiteral("Quillary - (work.qly)[*]"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("ListTypeValue"))->text(), QStringLiteral("WORD"));
    // The tips still come after the first list.
    QVERIFY(TipsWindow::instance().isVisible());
}

void ListArgumentTest::startsWithTheFilesGiven_data()
{
    // Each name is given the bytes of the test document after "<", or a line of text.
    QTest::addColumn<QStringList>("names");
    // The list type expected once startup has added the files.
    QTest::addColumn<ListType>("type");
    // The names are not in order, to show the list keeps the order given.
    QTest::newRow("text files") << QStringList{"b.txt", "a.txt"} << ListType::Text;
    QTest::newRow("documents") << QStringList{"a.docx<note.docx", "b.odt<note.odt"} << ListType::Word;
    QTest::newRow("documents of every kind") << QStringList{"a.doc<note.doc", "b.RTF<note.rtf", "c.dot<note.dot",
                                                            "d.fodt<note.fodt", "e.dotx<note.dotx", "f.ott<note.ott"}
                                             << ListType::Word;
    // One plain text among documents makes the whole list Text.
    QTest::newRow("a document and a text") << QStringList{"a.doc<note.doc", "b.txt"} << ListType::Text;
    // The contents decide, not the extension: a.txt holding a docx counts as a document, so the
    // list is WORD.
    QTest::newRow("a document named as text") << QStringList{"a.txt<note.docx", "b.odt<note.odt"} << ListType::Word;
    // Text saved under document extensions still makes a Text list.
    QTest::newRow("text named as documents") << QStringList{"a.docx", "b.doc"} << ListType::Text;
}

// Files handed to the program make a new untitled list of them, in their order, with no New List
// dialog; its type follows the files: WORD when they are all word-processor documents.
void ListArgumentTest::startsWithTheFilesGiven()
{
    QFETCH(QStringList, names);
    QFETCH(ListType, type);
    m_settings = std::make_unique<TemporarySettings>(noSplash);
    QStringList files;
    for (const QString &name : names) {
        // For "a.docx<note.docx" this is "note.docx" and the file a.docx gets its bytes; "b.txt"
        // has no "<", so it is empty and the file gets "x\n".
        const QString source = name.section(QLatin1Char('<'), 1);
        files << writeList(name.section(QLatin1Char('<'), 0, 0),
                           source.isEmpty() ? QByteArray("x\n") : readFile(testDocument(source)));
    }
    // An empty list path with files: startup builds the list from the files.
    RunStartup({QString(), files});

    MainWindow *window = MainWindow::instance();
    QVERIFY(window && window->isVisible());
    QVERIFY(!openNewList());
    QVERIFY(m_platform->messages.isEmpty());
    const FileList &list = window->fileList();
    QCOMPARE(list.listType(), type);
    QCOMPARE(list.count(), files.size());
    // Rows are counted from 1 and files from 0, so row 1 must hold `files.at(0)`.
    for (int row = 1; row <= list.count(); ++row)
        QCOMPARE(list.cell(row, FileList::FilepathCell), files.at(row - 1));
    QVERIFY(list.ListPath().isEmpty());
    // The files make a list that was never saved: the caption marks it changed.
    QCOMPARE(window->windowTitle(), QStringLiteral("Quillary - (Untitled List)[*]"));
    QVERIFY(window->isWindowModified());
    QCOMPARE(list.countText(), QString::number(files.size()));
}

void ListArgumentTest::listThatDoesNotOpen_data()
{
    // A FIFO is made only by the row named "FIFO".
    QTest::addColumn<QByteArray>("bytes"); // null: no such file, or a FIFO when "fifo" says so
    QTest::addColumn<QString>("message");  // empty: none expected; %1: the path
    // No path at all: no message, only the New List dialog.
    QTest::newRow("no argument") << QByteArray() << QString();
    QTest::newRow("missing file") << QByteArray()
                                  << QStringLiteral("Unable to open; \"%1\" cannot be read: No such file or directory");
    // Opening it for reading would wait for a writer for good, before any window shows.
    QTest::newRow("FIFO") << QByteArray() << QStringLiteral("Unable to open; \"%1\" cannot be read: not a regular file");
    // The header is matched with its case, so a lower-case header is an invalid file.
    QTest::newRow("not a list") << QByteArray("qly list v1.0\r\n<TEXT>\r\n")
                                << QStringLiteral("Unable to open; Invalid File!");
    // The header is right, but "<DOC>" is no list type.
    QTest::newRow("wrong type") << QByteArray("QLY List v1.0\r\n<DOC>\r\n")
                                << QStringLiteral("Unable to open; Invalid List Type!");
}

// Whatever keeps the list from opening, the user is told and the New List dialog makes the
// first list, exactly as a start without a list.
void ListArgumentTest::listThatDoesNotOpen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    m_settings = std::make_unique<TemporarySettings>(noSplash);
    // The bytes give a written file; null bytes with a message give a path in the folder that is
    // never written, left missing or made a FIFO; with neither, the path stays empty as for no
    // argument.
    QString path;
    if (!bytes.isNull())
        path = writeList(QStringLiteral("bad.qly"), bytes);
    else if (!message.isEmpty())
        path = m_folder.filePath(QStringLiteral("missing.qly"));
    // The pipe is made at the unwritten "missing.qly" path before startup, which must refuse it
    // without opening it.
    if (QByteArray(QTest::currentDataTag()) == "FIFO")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    if (message.contains(QLatin1String("%1")))
        message = message.arg(path);
    RunStartup(path);

    QVERIFY(MainWindow::instance() && MainWindow::instance()->isVisible());
    if (message.isEmpty()) {
        QVERIFY(m_platform->messages.isEmpty());
    } else {
        // Exactly one message, with the exclamation icon.
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages.constFirst().text, message);
        QCOMPARE(m_platform->messages.constFirst().icon, MessageIcon::Exclamation);
    }
    NewList *dialog = openNewList();
    QVERIFY(dialog && dialog->isVisible());
    // Startup is not over while the New List dialog is open for the first list.
    QVERIFY(StartingUp);
    QVERIFY(MainWindow::instance()->fileList().ListPath().isEmpty());
    // No list name in the caption, as at a start without a list.
    QCOMPARE(MainWindow::instance()->windowTitle(), QStringLiteral("Quillary[*]"));
}

// Files handed to the program that are no files to join (a folder, a FIFO) are named with what
// they are and left out; the others still make the list.
void ListArgumentTest::foldersAndFifosAreNotAdded()
{
    m_settings = std::make_unique<TemporarySettings>(noSplash);
    const QString a = writeList(QStringLiteral("a.txt"), "a");
    const QString folder = m_folder.filePath(QStringLiteral("chapters"));
    QVERIFY(QDir().mkdir(folder));
    const QString fifo = m_folder.filePath(QStringLiteral("pipe.txt"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString b = writeList(QStringLiteral("b.txt"), "b");
    const QString missing = m_folder.filePath(QStringLiteral("gone.txt"));
    // The order matters: the message names the folder and the FIFO in this order, and the rows
    // keep a, then b, then the missing file.
    RunStartup({QString(), {a, folder, fifo, b, missing}});

    // A single message names every refused argument, each on its own "\r"-separated line with what
    // it is.
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.constFirst().text,
             QStringLiteral("Unable to add; these are not files:\r%1 (a folder)\r%2 (a FIFO)").arg(folder, fifo));
    const FileList &list = MainWindow::instance()->fileList();
    // Three rows: the folder and FIFO are left out, and the missing file is neither refused nor
    // reported.
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.cell(1, FileList::FilepathCell), a);
    QCOMPARE(list.cell(2, FileList::FilepathCell), b);
    // A file that is not there is a row as in Add File(s): shown as missing.
    QCOMPARE(list.cell(3, FileList::FilepathCell), missing);
}

// The program itself, with names that Qt would take as its own options (-platformpluginpath
// makes Qt look for plugins in the folder named; -display picks an X server): before "--" they
// end the program with status 2 and no window; after it they are files, and Qt never sees them.
void ListArgumentTest::optionLikeNamesNeverReachQt()
{
    const QString plugins = m_folder.filePath(QStringLiteral("plugins"));
    QVERIFY(QDir().mkdir(plugins));
    // These files exist in the program's working folder, so after "--" the names are files that
    // are really there.
    writeFileOrFail(m_folder.filePath(QStringLiteral("-display")), "x");
    writeFileOrFail(m_folder.path() + QStringLiteral("/:77"), "x");
    writeFileOrFail(m_folder.filePath(QStringLiteral("-platformpluginpath")), "x");
    QProcess program;
    program.setWorkingDirectory(m_folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt then says where it looks for plugins and which it loads.
    environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    // Keeps the program's cache inside the temporary folder.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder.filePath(QStringLiteral("cache")));
    program.setProcessEnvironment(environment);
    // Runs on every way out, including a failed check, so no program is left running after the
    // test.
    const auto end = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });

    // No "--": the first name must be refused before Qt starts.
    program.start(QStringLiteral(QUILLARY_PROGRAM), {"-platformpluginpath", "plugins", "-display", ":77"});
    // A window would wait for the user: a wait that ends means no window was made.
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // A normal exit with status 2, inside the wait, means the program refused and ended by itself.
    QCOMPARE(program.exitCode(), 2);
    const QByteArray refusal = program.readAllStandardError();
    // The refusal names the first option-like argument.
    QVERIFY2(refusal.startsWith("quillary: unknown option '-platformpluginpath'"), refusal.constData());
    // Qt's plugin debugging logs under "qt.core" categories, so seeing none shows Qt never
    // started.
    QVERIFY2(!refusal.contains("qt.core"), "Qt was started");

    // The same `QProcess` is reused once the first run has ended.
    program.start(QStringLiteral(QUILLARY_PROGRAM), {"--", "-platformpluginpath", "plugins", "-display", ":77"});
    QByteArray started;
    // Qt looks in every plugin folder it was given before it loads its platform plugin.
    QTRY_VERIFY_WITH_TIMEOUT((started += program.readAllStandardError()).contains("libqoffscreen.so\" loaded library"), 20000);
    // Still running means startup went on with the names as files, to a window waiting for the
    // user.
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY2(started.contains("checking directory path"), "Qt's plugin search is not shown");
    // The plugin search is shown, yet never reaches the "plugins" folder, so "-platformpluginpath"
    // was not handed to Qt.
    QVERIFY2(!started.contains(QFile::encodeName(plugins)), "Qt looked for plugins in the folder of a file name");
}

// Makes the application object that the windows and `QProcess` need, then runs every test slot.
QTEST_MAIN(ListArgumentTest)
#include "list_argument_test.moc"

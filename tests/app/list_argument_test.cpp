#include "app/command_line.h"
#include "app/main_window.h"
#include "app/new_list.h"
#include "app/startup.h"
#include "open_new_list.h"
#include "scripted_platform.h"
#include "settings/preferences_window.h"
#include "settings/tips_window.h"
#include "temporary_settings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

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

private:
    QString writeList(const QString &name, const QByteArray &bytes) const;

    QTemporaryDir m_folder;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<TemporarySettings> m_settings;
};

void ListArgumentTest::init()
{
    m_platform = std::make_unique<ScriptedPlatform>();
}

void ListArgumentTest::cleanup()
{
    delete MainWindow::instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PreferencesWindow::discard();
    TipsWindow::discard();
    StartingUp = false;
    m_settings.reset();
    m_platform.reset();
}

QString ListArgumentTest::writeList(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void ListArgumentTest::parseCommandLine_data()
{
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("listFile");
    QTest::addColumn<bool>("problem");
    QTest::addColumn<QStringList>("files");
    const QString here = QDir::currentPath();
    const QString headed = writeList(QStringLiteral("headed.list"), "QLY List v1.0\r\n<TEXT>\r\n");
    QTest::newRow("none") << QStringList{} << int(Action::Start) << QString() << false << QStringList();
    QTest::newRow("absolute list") << QStringList{"/lists/a.qly"} << int(Action::Start) << "/lists/a.qly" << false << QStringList();
    QTest::newRow("relative list") << QStringList{"sub/a.qly"} << int(Action::Start) << here + "/sub/a.qly" << false << QStringList();
    QTest::newRow("dash in a path") << QStringList{"./-a.qly"} << int(Action::Start) << here + "/-a.qly" << false << QStringList();
    QTest::newRow("version") << QStringList{"--version"} << int(Action::ShowVersion) << QString() << false << QStringList();
    QTest::newRow("help") << QStringList{"--help"} << int(Action::ShowHelp) << QString() << false << QStringList();
    QTest::newRow("unknown option") << QStringList{"--open"} << int(Action::Start) << QString() << true << QStringList();
    QTest::newRow("single dash") << QStringList{"-"} << int(Action::Start) << QString() << true << QStringList();
    QTest::newRow("empty argument") << QStringList{""} << int(Action::Start) << QString() << true << QStringList();
    QTest::newRow("two lists") << QStringList{"a.qly", "b.qly"} << int(Action::Start) << QString() << true << QStringList();
    QTest::newRow("version and more") << QStringList{"--version", "a.qly"} << int(Action::Start) << QString()
                                      << true << QStringList();
    QTest::newRow("a list by its header") << QStringList{headed} << int(Action::Start) << headed << false << QStringList();
    QTest::newRow("one file") << QStringList{"a.txt"} << int(Action::Start) << QString() << false
                              << QStringList{here + "/a.txt"};
    QTest::newRow("files") << QStringList{"b.txt", "sub/a.doc"} << int(Action::Start) << QString() << false
                           << QStringList{here + "/b.txt", here + "/sub/a.doc"};
    QTest::newRow("a list among files") << QStringList{"a.txt", "b.qly"} << int(Action::Start) << QString() << true << QStringList();
    QTest::newRow("join") << QStringList{"--join", "b.qly", "--output=o.txt", "--strip-first", "2", "-q"}
                          << int(Action::Join) << QString() << false << QStringList();
    QTest::newRow("join, skip failed") << QStringList{"--join", "b.qly", "--output", "o", "--skip-failed"}
                                       << int(Action::Join) << QString() << false << QStringList();
    QTest::newRow("join without output") << QStringList{"--join", "b.qly"} << int(Action::Join) << QString() << true << QStringList();
    QTest::newRow("join, value missing") << QStringList{"--output", "o.txt", "--join"} << int(Action::Join) << QString()
                                         << true << QStringList();
    QTest::newRow("join, flag with a value") << QStringList{"--join", "b.qly", "--output", "o", "--quiet=yes"}
                                             << int(Action::Join) << QString() << true << QStringList();
}

void ListArgumentTest::parseCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, listFile);
    QFETCH(bool, problem);
    QFETCH(QStringList, files);
    const CommandLine commandLine = ParseCommandLine(arguments);
    QCOMPARE(int(commandLine.action), action);
    QCOMPARE(commandLine.listFile, listFile);
    QCOMPARE(!commandLine.problem.isEmpty(), problem);
    QCOMPARE(commandLine.files, files);
    if (QTest::currentDataTag() == QLatin1String("join")) {
        const ShellJoinRequest &join = commandLine.join;
        QCOMPARE(join.listFile, QDir::currentPath() + "/b.qly");
        QCOMPARE(join.outputPath, QDir::currentPath() + "/o.txt");
        QVERIFY(join.options.stripFirstLines && !join.options.stripLastLines && join.quiet && !join.editingSettings);
        QCOMPARE(join.options.stripFirstLinesValue, QStringLiteral("2"));
    }
    QCOMPARE(commandLine.join.skipFailed, QTest::currentDataTag() == QLatin1String("join, skip failed"));
}

void ListArgumentTest::startsWithTheListGiven()
{
    m_settings = std::make_unique<TemporarySettings>(noSplash + "[Tips]\r\nShowAtStartup=1\r\nCount=1\r\nTip1=Hi\r\n");
    const QString path = writeList(QStringLiteral("work.qly"), "QLY List v1.0\r\n<WORD>\r\n"
                                                               "a.doc|1 KB|d|/docs/a.doc\r\n"
                                                               "b.doc|2 KB|d|/docs/b.doc\r\n");
    RunStartup(path);

    MainWindow *window = MainWindow::instance();
    QVERIFY(window && window->isVisible());
    QVERIFY(!openNewList());
    QVERIFY(!StartingUp);
    QVERIFY(m_platform->messages.isEmpty());
    const FileList &list = window->fileList();
    QCOMPARE(list.listType(), QStringLiteral("WORD"));
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.rows().at(1).path(), QStringLiteral("/docs/b.doc"));
    QCOMPARE(list.ListPath(), path);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quillary - (work.qly)[*]"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("ListTypeValue"))->text(), QStringLiteral("WORD"));
    // The tips still come after the first list.
    QVERIFY(TipsWindow::instance().isVisible());
}

void ListArgumentTest::startsWithTheFilesGiven_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("type");
    QTest::newRow("text files") << QStringList{"b.txt", "a.txt"} << "TEXT";
    QTest::newRow("documents") << QStringList{"a.doc", "b.RTF", "c.dot"} << "WORD";
    QTest::newRow("a document and a text") << QStringList{"a.doc", "b.txt"} << "TEXT";
}

// Files handed to the program make a new untitled list of them, in their order, with no New List
// dialog; its type follows the files.
void ListArgumentTest::startsWithTheFilesGiven()
{
    QFETCH(QStringList, names);
    QFETCH(QString, type);
    m_settings = std::make_unique<TemporarySettings>(noSplash);
    QStringList files;
    for (const QString &name : names)
        files << writeList(name, "x");
    RunStartup({QString(), files});

    MainWindow *window = MainWindow::instance();
    QVERIFY(window && window->isVisible());
    QVERIFY(!openNewList());
    QVERIFY(m_platform->messages.isEmpty());
    const FileList &list = window->fileList();
    QCOMPARE(list.listType(), type);
    QCOMPARE(list.count(), files.size());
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
    QTest::addColumn<QByteArray>("bytes"); // null: no such file, or a FIFO when "fifo" says so
    QTest::addColumn<QString>("message");  // empty: none expected; %1: the path
    QTest::newRow("no argument") << QByteArray() << QString();
    QTest::newRow("missing file") << QByteArray()
                                  << QStringLiteral("Unable to open; \"%1\" cannot be read: No such file or directory");
    // Opening it for reading would wait for a writer for good, before any window shows.
    QTest::newRow("FIFO") << QByteArray() << QStringLiteral("Unable to open; \"%1\" cannot be read: not a regular file");
    QTest::newRow("not a list") << QByteArray("qly list v1.0\r\n<TEXT>\r\n")
                                << QStringLiteral("Unable to open; Invalid File!");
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
    QString path;
    if (!bytes.isNull())
        path = writeList(QStringLiteral("bad.qly"), bytes);
    else if (!message.isEmpty())
        path = m_folder.filePath(QStringLiteral("missing.qly"));
    if (QByteArray(QTest::currentDataTag()) == "FIFO")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    if (message.contains(QLatin1String("%1")))
        message = message.arg(path);
    RunStartup(path);

    QVERIFY(MainWindow::instance() && MainWindow::instance()->isVisible());
    if (message.isEmpty()) {
        QVERIFY(m_platform->messages.isEmpty());
    } else {
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages.constFirst().text, message);
        QCOMPARE(m_platform->messages.constFirst().icon, MessageIcon::Exclamation);
    }
    NewList *dialog = openNewList();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(StartingUp);
    QVERIFY(MainWindow::instance()->fileList().ListPath().isEmpty());
    QCOMPARE(MainWindow::instance()->windowTitle(), QStringLiteral("Quillary[*]"));
}

QTEST_MAIN(ListArgumentTest)
#include "list_argument_test.moc"

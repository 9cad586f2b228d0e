#include "app/main_window.h"
#include "filelist/size_text.h"
#include "join/join_command.h"
#include "join/join_paths.h"
#include "join/join_wizard.h"
#include "join_test_files.h"
#include "persistence/list_file_format.h"
#include "platform/word_automation.h"
#include "platform/qt_platform.h"
#include "modal_driver.h"
#include "preferred_editing_options.h"
#include "scripted_platform.h"
#include "temporary_settings.h"
#include "test_documents.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

Q_DECLARE_METATYPE(EditingOptions)

namespace {

// Starts the interpreter the build made (the program's folder of a test is not the program's)
// with the program's own child start, or an idle stand-in that never ends, or nothing.
class JoinPlatform : public ScriptedPlatform {
public:
    enum class Child { Interpreter, Idle, None };
    Child child = Child::Interpreter;
    // Runs just before the interpreter starts, when the script has been written.
    std::function<void()> beforeStart;
    // The file size limit the interpreter starts with; 0 for none.
    rlim_t fileSizeLimit = 0;
    QList<qint64> pids;

    JoinPlatform()
    {
        childProcess = [this](const QStringList &command, const QString &folder, const QList<int> &inherited) {
            return start(command, folder, inherited);
        };
    }

private:
    std::unique_ptr<QProcess> start(const QStringList &command, const QString &folder, const QList<int> &inherited)
    {
        if (child == Child::None)
            return nullptr;
        if (beforeStart)
            beforeStart();
        const bool idle = child == Child::Idle;
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        if (fileSizeLimit) {
            struct rlimit low = saved;
            low.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &low); // inherited by the child, given back at once
        }
        std::unique_ptr<QProcess> process = QtPlatform().startChildProcess(
            idle ? QStringLiteral("sleep") : QStringLiteral(QUILLARY_SCRIPT_INTERPRETER),
            idle ? QStringList{"600"} : command.mid(1), folder, inherited);
        if (fileSizeLimit)
            ::setrlimit(RLIMIT_FSIZE, &saved);
        if (process)
            pids << process->processId();
        return process;
    }
};

// Other users, played by ids no account has: tests run as root, which may give files away.
constexpr uint otherUser = 12345;
constexpr uint otherFolderOwner = 23456;
constexpr uint otherGroup = 4242;

bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Waits until the interpreter has opened the pipe for reading, then returns its writing end.
int openPipeForWriting(const QString &fifo)
{
    QElapsedTimer clock;
    clock.start();
    int writer = -1;
    while ((writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK)) < 0 && clock.elapsed() < 10000)
        QTest::qWait(5);
    return writer;
}

// What the wizard showed when the join had finished.
struct FinishedWizard {
    bool seen = false;
    QString title;
    QString writtenSize;
    QString elapsedCaption;
    QString headerSubText;
    // Close stands left of Options, the pair in the middle of the window.
    bool closeAndOptionsCentred = false;
    bool optionsVisible = false;
    bool optionsEnabled = false;
    // The finished state of a join that wrote its output: shown only then.
    QString filesJoined;
    QString readableSize;
    QString outputLink;
    bool openButtonsVisible = false;
};

template<typename T>
T *control(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

// Answers the message box that comes up: presses Enter or Escape, or clicks the button with the
// caption press; notes the box's captions and text on the way.
std::function<void(QWidget *)> pressInMessageBox(const QString &press, QStringList &captions, QString *text = nullptr)
{
    return [press, &captions, text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        if (text)
            *text = box->text();
        for (QAbstractButton *button : box->buttons())
            captions << button->text();
        if (press == QLatin1String("Enter") || press == QLatin1String("Escape"))
            QTest::keyClick(box, press == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
        for (QAbstractButton *button : box->buttons())
            if (button->text() == press)
                button->click();
    };
}

} // namespace

class JoinWizardTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<JoinPlatform> m_platform;
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<MainWindow> m_mainWindow;
    // Acts on the finished wizard before runJoin closes it.
    std::function<void(JoinWizard *)> m_whenFinished;

    QString path(const QString &name) const { return m_temp->filePath(name); }

    void makeList(ListType type, const QList<QPair<QString, QByteArray>> &files)
    {
        FileList &list = m_mainWindow->fileList();
        list.StartNewList(type);
        for (const auto &[name, bytes] : files) {
            if (!bytes.isNull())
                QVERIFY(writeFile(path(name), bytes));
            list.AppendListItem(path(name));
        }
        list.UpdateListInfo();
    }

    // Runs StartJoin to its end: whileRunning acts on the wizard once it is up, and the wizard is
    // closed as soon as it has finished (or forced shut after a generous deadline).
    FinishedWizard runJoin(const QString &output, std::function<void(JoinWizard *)> whileRunning = {},
                           MainWindow *window = nullptr)
    {
        m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({output}));
        return runQueuedJoin(whileRunning, window);
    }

    // As runJoin, with the output dialog's answer already queued.
    FinishedWizard runQueuedJoin(std::function<void(JoinWizard *)> whileRunning = {}, MainWindow *window = nullptr)
    {
        MainWindow &mainWindow = window ? *window : *m_mainWindow;
        FinishedWizard finished;
        QTimer watcher;
        QElapsedTimer clock;
        clock.start();
        bool acted = false;
        connect(&watcher, &QTimer::timeout, [&] {
            auto *wizard = mainWindow.findChild<JoinWizard *>();
            if (!wizard || !wizard->isVisible() || wizard->makingCopies())
                return;
            if (!acted && whileRunning) {
                acted = true;
                whileRunning(wizard);
            }
            auto *cancelButton = control<QPushButton>(wizard, "CancelButton");
            if (cancelButton->text() == QLatin1String("&Close")) {
                auto *optionsButton = control<QPushButton>(wizard, "OptionsButton");
                finished = {true,
                            wizard->windowTitle(),
                            control<QLabel>(wizard, "WrittenSizeLabel")->text(),
                            control<QLabel>(wizard, "ElapsedTime")->text(),
                            control<QLabel>(wizard, "HeaderSubText")->text(),
                            cancelButton->x() < optionsButton->x()
                                && qAbs(cancelButton->x() - (wizard->width() - optionsButton->geometry().right() - 1)) <= 1,
                            optionsButton->isVisible(),
                            optionsButton->isEnabled(),
                            control<QLabel>(wizard, "FilesJoinedLabel")->isVisible()
                                ? control<QLabel>(wizard, "FilesJoinedLabel")->text() : QString(),
                            control<QLabel>(wizard, "ReadableSizeLabel")->text(),
                            control<QLabel>(wizard, "OutputFileLink")->isVisible()
                                ? control<QLabel>(wizard, "OutputFileLink")->text() : QString(),
                            control<QWidget>(wizard, "OpenButtons")->isVisible()};
                if (m_whenFinished)
                    m_whenFinished(wizard);
                cancelButton->click();
            } else if (clock.elapsed() > 30000) {
                wizard->done(0);
            }
        });
        watcher.start(5);
        StartJoin(mainWindow);
        return finished;
    }

    // A link to target at link, in its folder (made with folderMode and folderOwner), owned by
    // linkOwner: by default another user's link in another user's folder that others can write.
    void plantLink(const QString &target, const QString &link, mode_t folderMode, uint linkOwner = otherUser,
                   uint folderOwner = otherFolderOwner)
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(link).path());
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        QVERIFY(QFile::link(target, link));
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), uid_t(linkOwner), gid_t(linkOwner)), 0);
        QCOMPARE(::chown(folder.constData(), uid_t(folderOwner), gid_t(otherGroup)), 0);
        QCOMPARE(::chmod(folder.constData(), folderMode), 0);
    }

    void verifyNoJoinStarted()
    {
        QVERIFY(m_platform->started.isEmpty());
        QCOMPARE(privateLeftovers(), QStringList());
        QVERIFY(!m_mainWindow->findChild<JoinWizard *>());
    }

    // What is left in the user's private folder: a join leaves nothing.
    QStringList privateLeftovers() const
    {
        if (m_platform->tempFolder.isEmpty())
            return {};
        return QDir(m_platform->tempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

private slots:
    void init()
    {
        m_platform = std::make_unique<JoinPlatform>();
        m_settings = std::make_unique<TemporarySettings>();
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_temp->path()).mkdir("private"));
        m_platform->tempFolder = path("private");
        m_mainWindow = std::make_unique<MainWindow>();
    }
    void cleanup()
    {
        m_whenFinished = {};
        PreferencesWindow::discard();
        m_mainWindow.reset();
        m_temp.reset();
        m_platform.reset();
        m_settings.reset();
    }

    void guardsBeforeTheDialog_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("adding") << 3 << true << "Adding Files. Please be patient!" << int(MessageIcon::Information);
        QTest::newRow("one row") << 1 << false << "Please, Add at least 2 files to your list." << int(MessageIcon::Exclamation);
        QTest::newRow("no rows") << 0 << false << "Please, Add at least 2 files to your list." << int(MessageIcon::Exclamation);
    }
    void guardsBeforeTheDialog()
    {
        QFETCH(int, rows);
        QFETCH(bool, adding);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QList<QPair<QString, QByteArray>> files;
        for (int i = 0; i < rows; ++i)
            files.append({QStringLiteral("f%1.txt").arg(i), "x"});
        makeList(ListType::Text, files);
        m_mainWindow->addFilesProgressBar()->setVisible(adding);

        StartJoin(*m_mainWindow);

        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text, message);
        QCOMPARE(int(m_platform->messages[0].icon), icon);
        QVERIFY(m_platform->dialogs.isEmpty());
        verifyNoJoinStarted();
    }

    void cancelledDialogDoesNothing()
    {
        makeList(ListType::Text, {{"a.txt", "a"}, {"b.txt", "b"}});
        StartJoin(*m_mainWindow);
        QCOMPARE(m_platform->dialogs.size(), 1);
        QCOMPARE(m_platform->dialogs[0].kind, QStringLiteral("save"));
        QCOMPARE(m_platform->dialogs[0].request.title, QStringLiteral("Create Output File"));
        QCOMPARE(m_platform->dialogs[0].request.filter, QStringLiteral("TEXT File|*.txt"));
        // The files share .txt: a name typed without a suffix gets it.
        QVERIFY(m_platform->dialogs[0].request.addFilterSuffix);
        QVERIFY(m_platform->messages.isEmpty());
        verifyNoJoinStarted();
    }

    // A TEXT output typed without a suffix gets the one the listed files share; files of several
    // suffixes (or documents joined as text) leave it as typed.
    void textOutputTakesTheFilesSuffix_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("filter");
        QTest::newRow("shared suffix") << QStringList{"a.log", "b.LOG"} << "joined.log" << "TEXT File|*.log";
        QTest::newRow("typed suffix kept") << QStringList{"a.log", "b.log"} << "joined.txt" << "TEXT File|*.log";
        QTest::newRow("several suffixes") << QStringList{"a.log", "b.txt"} << "joined" << "TEXT File|*.txt";
        QTest::newRow("one without a suffix") << QStringList{"a.csv", "README"} << "joined" << "TEXT File|*.txt";
    }
    void textOutputTakesTheFilesSuffix()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, output);
        QFETCH(QString, filter);
        QList<QPair<QString, QByteArray>> files;
        for (const QString &name : names)
            files.append({name, name.toUtf8()});
        makeList(ListType::Text, files);

        QVERIFY(runJoin(path(output == "joined.txt" ? "joined.txt" : "joined")).seen);

        QCOMPARE(m_platform->dialogs[0].request.filter, filter);
        QCOMPARE(readFile(path(output)), names.join("").toUtf8());
    }

    // The options that will apply are shown before the output is asked for: Join goes on, Change
    // opens the Preferences on their Editing tab and ends the command, Cancel ends it; a join with
    // no option on asks nothing more.
    void editingOptionsShownBeforeTheJoin_data()
    {
        QTest::addColumn<EditingOptions>("editing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");
        const QString stripAndInsert = "Strip the first 1 line of every file except the first; insert sep.txt between files";
        QTest::newRow("no option on") << EditingOptions() << int(JoinOptionsAnswer::Cancel) << QString();
        QTest::newRow("Join") << editingOptions("1", {}, true, "sep.txt") << int(JoinOptionsAnswer::Join) << stripAndInsert;
        QTest::newRow("Change") << editingOptions("1", {}, true, "sep.txt") << int(JoinOptionsAnswer::Change) << stripAndInsert;
        QTest::newRow("Cancel") << editingOptions("1", {}, true, "sep.txt") << int(JoinOptionsAnswer::Cancel) << stripAndInsert;
    }
    void editingOptionsShownBeforeTheJoin()
    {
        QFETCH(EditingOptions, editing);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QVERIFY(writeFile(path("sep.txt"), "--"));
        if (editing.insertBetweenFiles)
            editing.insertBetweenFilesValue = path(editing.insertBetweenFilesValue);
        SetPreferredEditingOptions(editing);
        makeList(ListType::Text, {{"a.txt", "a1\na2\n"}, {"b.txt", "b1\nb2\n"}});
        m_platform->joinOptionsAnswers.enqueue(JoinOptionsAnswer(answer));
        const bool joins = shown.isEmpty() || answer == int(JoinOptionsAnswer::Join);

        const FinishedWizard finished = joins ? runJoin(path("out.txt")) : FinishedWizard();
        if (!joins)
            StartJoin(*m_mainWindow);

        QCOMPARE(m_platform->joinOptionsShown, shown.isEmpty() ? QStringList() : QStringList{shown});
        QCOMPARE(finished.seen, joins);
        QCOMPARE(m_platform->dialogs.size(), joins ? 1 : 0);
        if (joins)
            QCOMPARE(readFile(path("out.txt")), shown.isEmpty() ? QByteArray("a1\na2\nb1\nb2\n") : QByteArray("a1\na2\n--b2\n"));
        else
            verifyNoJoinStarted();
        const bool preferencesShown = PreferencesWindow::isLoaded() && PreferencesWindow::instance().isVisible();
        QCOMPARE(preferencesShown, answer == int(JoinOptionsAnswer::Change));
        if (preferencesShown)
            QVERIFY(PreferencesWindow::instance().findChild<QWidget *>("EditingFrame")->isVisible());
    }

    // Files gone from disk are named with why before the output is asked for; Yes removes them,
    // as one step to undo, and joins the rest.
    void unreadableFilesRemovedAndTheRestJoined()
    {
        makeList(ListType::Text, {{"a.txt", "A"}, {"gone.txt", QByteArray()}, {"b.txt", "B"}});
        m_platform->messageAnswers.enqueue(MessageAnswer::Yes);

        QVERIFY(runJoin(path("out.txt")).seen);

        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text, "These files cannot be read:\r" + path("gone.txt")
                                                   + ": No such file or directory\r\rRemove them from the list and join the rest?");
        QCOMPARE(m_platform->messages[0].buttons, MessageButtons::YesNo);
        QCOMPARE(readFile(path("out.txt")), QByteArray("AB"));
        FileList &list = m_mainWindow->fileList();
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.undoStack()->undoText(), QStringLiteral("Remove Unreadable Files"));
        list.undoStack()->undo();
        QCOMPARE(list.cell(2, FileList::FilepathCell), path("gone.txt"));
    }

    // The finished wizard says what was written: the output by name (a link that opens it), the
    // files joined, the size in a unit read at a glance beside the kilobytes, and buttons in
    // sight that open the output and its folder. A cancelled join shows none of it.
    void finishedWizardNamesTheOutput()
    {
        makeList(ListType::Text, {{"a.txt", QByteArray(1500, 'a')}, {"b.txt", QByteArray(1500, 'b')}, {"c.txt", "c"}});
        m_whenFinished = [](JoinWizard *wizard) {
            control<QLabel>(wizard, "OutputFileLink")->setFocus();
            QTest::keyClick(control<QLabel>(wizard, "OutputFileLink"), Qt::Key_Space);
            control<QPushButton>(wizard, "OpenFileButton")->click();
            control<QPushButton>(wizard, "OpenFolderButton")->click();
        };

        const FinishedWizard finished = runJoin(path("joined.txt"));

        QVERIFY(finished.seen);
        QCOMPARE(finished.writtenSize, QStringLiteral("3 KB"));
        QCOMPARE(finished.readableSize, QStringLiteral("(2.9 KiB)"));
        QCOMPARE(finished.filesJoined, QStringLiteral("3"));
        QCOMPARE(finished.outputLink, QStringLiteral("joined.txt"));
        QVERIFY(finished.openButtonsVisible);
        QCOMPARE(m_platform->opened, (QStringList{path("joined.txt"), path("joined.txt")}));
        QCOMPARE(m_platform->revealed, QStringList{path("joined.txt")});
        // Ended in a few seconds, in sight: nothing on the desktop.
        QVERIFY(m_platform->notifications.isEmpty());
    }

    // The edited copies are made in the wizard: its Cancel, or Escape, stops them, and the wizard
    // ends cancelled with no output and no copies left.
    void copiesPhaseCancels_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void copiesPhaseCancels()
    {
        QFETCH(bool, escape);
        SetPreferredEditingOptions(editingOptions("1", {}, false, {}));
        QList<QPair<QString, QByteArray>> files;
        for (int file = 1; file <= 40; ++file)
            files.append({QStringLiteral("f%1.txt").arg(file), QByteArray("line\n").repeated(2000)});
        makeList(ListType::Text, files);
        QString phase;
        int progressWhenCancelled = -1;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            auto *wizard = m_mainWindow->findChild<JoinWizard *>();
            if (!wizard || !wizard->makingCopies() || progressWhenCancelled >= 0)
                return;
            phase = control<QLabel>(wizard, "HeaderSubText")->text();
            progressWhenCancelled = control<QProgressBar>(wizard, "ProgressBar")->value();
            if (escape)
                QTest::keyClick(wizard, Qt::Key_Escape);
            else
                control<QPushButton>(wizard, "CancelButton")->click();
        });
        watcher.start(0);

        const FinishedWizard finished = runJoin(path("out.txt"));

        QCOMPARE(phase, QStringLiteral("Editing Files\u2026"));
        QVERIFY(progressWhenCancelled >= 0 && progressWhenCancelled < 39);
        QVERIFY(finished.seen);
        QCOMPARE(finished.writtenSize, QStringLiteral("[Cancelled]"));
        QVERIFY(!finished.openButtonsVisible);
        QVERIFY(finished.filesJoined.isEmpty());
        QVERIFY(!QFileInfo::exists(path("out.txt")));
        QVERIFY(m_platform->started.isEmpty());
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // The output's folder is remembered, with its trailing separator, only when it changed.
    void outputFolderIsRemembered()
    {
        makeList(ListType::Text, {{"a.txt", "a"}, {"b.txt", "b"}});
        QVERIFY(QDir(m_temp->path()).mkdir("out"));
        const QString outFolder = path("out") + "/";
        runJoin(outFolder + "first.txt");
        QCOMPARE(m_settings->value("Commondialog", "JoinFiles"), outFolder);
        QCOMPARE(m_platform->dialogs[0].request.initialFolder, QString());

        m_settings->write("[Commondialog]\r\nJoinFiles=" + QFile::encodeName(outFolder) + "\r\n");
        const QByteArray before = m_settings->bytes();
        runJoin(outFolder + "second.txt");
        QCOMPARE(m_platform->dialogs[1].request.initialFolder, outFolder);
        QCOMPARE(m_settings->bytes(), before);
    }

    void textJoinWithTheRealInterpreter_data()
    {
        QTest::addColumn<EditingOptions>("editing");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << EditingOptions() << QByteArray("a1\r\na2\na3\rb1\r\nb2\r\nc1\r\nc2");
        QTest::newRow("with insert") << editingOptions({}, {}, false, "sep.txt")
                                     << QByteArray("a1\r\na2\na3\r--b1\r\nb2\r\n--c1\r\nc2");
        QTest::newRow("stripped, first file spared")
            << editingOptions("1", "0.5", true, {}) << QByteArray("a1\r\na2\na3\r\nb2\r\nc2\r\n");
    }
    void textJoinWithTheRealInterpreter()
    {
        QFETCH(EditingOptions, editing);
        QFETCH(QByteArray, expected);
        if (editing.insertBetweenFiles)
            editing.insertBetweenFilesValue = path(editing.insertBetweenFilesValue);
        QVERIFY(writeFile(path("sep.txt"), "--"));
        SetPreferredEditingOptions(editing);
        makeList(ListType::Text, {{"a.txt", "a1\r\na2\na3\r"}, {"b.txt", "b1\r\nb2\r\n"}, {"c.txt", "c1\r\nc2"}});
        const QString output = path("joined.txt"); // typed as "joined": the files share .txt

        const FinishedWizard finished = runJoin(path("joined"));

        QVERIFY(finished.seen);
        QCOMPARE(readFile(output), expected);
        QCOMPARE(m_platform->started.size(), 1);
        const QStringList &command = m_platform->started[0];
        QCOMPARE(command.size(), 8);
        QCOMPARE(command[0], scriptInterpreterPath());
        // The output's folder goes down as the descriptor opened when the join was prepared.
        QCOMPARE(command[1], QStringLiteral("--output-folder"));
        QVERIFY(command[2].toInt() > 2);
        QCOMPARE(command[3], QStringLiteral("--partial-record"));
        const QString joinFolder = QFileInfo(command[5]).path();
        QVERIFY(joinFolder.startsWith(m_platform->tempFolder + "/join-"));
        QCOMPARE(command[4], joinFolder + "/partial-output");
        QCOMPARE(command[5], joinFolder + "/TempFile.bat");
        QCOMPARE(command[6], joinFolder + "/report.txt");
        QCOMPARE(command[7], joinFolder + "/progress");
        QCOMPARE(finished.title, QStringLiteral("Join Wizard"));
        QCOMPARE(finished.elapsedCaption, QStringLiteral("Time taken:"));
        QCOMPARE(finished.headerSubText, QStringLiteral("You may now close this wizard..."));
        QVERIFY(finished.closeAndOptionsCentred);
        QVERIFY(finished.optionsVisible && finished.optionsEnabled);
        // The final size, even when the join ended before a tick saw the output.
        QCOMPARE(finished.writtenSize, SizeCellText(expected.size()));
        QCOMPARE(privateLeftovers(), QStringList());
        QCOMPARE(readFile(path("a.txt")), QByteArray("a1\r\na2\na3\r"));
        QVERIFY(m_platform->messages.isEmpty());
        QVERIFY(processGone(m_platform->pids.value(0)));
    }

    // Copies are named by their row: no Filename cell steers a path, and any name works.
    void hostileFilenameCells()
    {
        SetPreferredEditingOptions(editingOptions("1", {}, false, {}));
        const QStringList cells{"../x", "a/b", "\"", QString(254, QLatin1Char('n')), "../../escape"};
        QList<ListRow> rows;
        QByteArray expected;
        for (int i = 0; i < cells.size(); ++i) {
            const QString file = path(QStringLiteral("f%1.txt").arg(i));
            QVERIFY(writeFile(file, "drop\r\nkeep" + QByteArray::number(i)));
            rows << ListRow{{cells[i], "1 KB", "", file}};
            expected += "keep" + QByteArray::number(i) + "\r\n";
        }
        FileList &list = m_mainWindow->fileList();
        list.StartNewList(ListType::Text);
        list.setRows(rows);
        list.UpdateListInfo();
        QStringList expectedEntries = QDir(m_temp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        expectedEntries << "out.txt";
        expectedEntries.sort();

        const FinishedWizard finished = runJoin(path("out.txt"));

        QVERIFY(finished.seen);
        QVERIFY(m_platform->messages.isEmpty());
        QCOMPARE(readFile(path("out.txt")), expected);
        QCOMPARE(QDir(m_temp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), expectedEntries);
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // Any name Linux allows joins byte for byte: quotes, a backslash and line breaks included.
    void namesWithQuotesAndLineBreaksJoin()
    {
        makeList(ListType::Text, {{"say \"hi\".txt", "1\n"}, {"back\\slash \"%22\".txt", "2\n"}, {"line\nfeed\r.txt", "3"}});

        const FinishedWizard finished = runJoin(path("out \".txt"));

        QVERIFY(finished.seen);
        QVERIFY(m_platform->messages.isEmpty());
        QCOMPARE(readFile(path("out \".txt")), QByteArray("1\n2\n3"));
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // Percent signs in the join's folder reach the marker line doubled: the join finishes.
    void privateFolderWithPercents()
    {
        QVERIFY(QDir(m_temp->path()).mkdir("50%% of %TEMP%"));
        m_platform->tempFolder = path("50%% of %TEMP%");
        makeList(ListType::Text, {{"a.txt", "A"}, {"b.txt", "B"}});

        const FinishedWizard finished = runJoin(path("out.txt"));

        QVERIFY(finished.seen);
        QVERIFY(finished.optionsEnabled);
        QCOMPARE(readFile(path("out.txt")), QByteArray("AB"));
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // A join that fails says why, in its message and in the failed wizard, leaves the previous
    // output as it was and does not end as a success: a full file system (a file size limit) and a source gone once the join has started.
    void failedJoinSaysWhy_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("full file system") << "full" << "Unable to join; Cannot copy \"%1\" to \"%2\": File too large";
        QTest::newRow("source gone") << "gone" << "Unable to join; Cannot find \"%1\": No such file or directory";
    }
    void failedJoinSaysWhy()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        makeList(ListType::Text, {{"a.txt", QByteArray(40000, 'a')}, {"b.txt", QByteArray(40000, 'b')}});
        const QString output = path("out.txt");
        QVERIFY(writeFile(output, "previous"));
        if (fault == "full")
            m_platform->fileSizeLimit = 64 * 1024;
        else
            m_platform->beforeStart = [this] { QFile::remove(path("b.txt")); };

        const FinishedWizard finished = runJoin(output);

        QVERIFY(finished.seen);
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text, QString(message).replace("%1", path("b.txt")).replace("%2", output));
        QCOMPARE(m_platform->messages[0].icon, MessageIcon::Exclamation);
        QCOMPARE(readFile(output), QByteArray("previous"));
        QCOMPARE(QDir(m_temp->path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!finished.optionsEnabled);
        // The failed state, with the reason.
        QCOMPARE(finished.headerSubText, "The join failed: " + m_platform->messages[0].text.mid(QStringLiteral("Unable to join; ").size()));
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // Cancel during a long first copy (its source a pipe the test feeds): the interpreter is
    // gone, the previous output stays as it was, nothing is left beside it, and a join started at
    // once is exact.
    void cancelDuringALongCopyThenJoinAgain()
    {
        makeList(ListType::Text, {{"a.txt", "A"}, {"b.txt", "B"}});
        const QString fifo = path("a.txt");
        m_platform->beforeStart = [fifo] {
            QFile::remove(fifo);
            ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        };
        const QString output = path("out.txt");
        QVERIFY(writeFile(output, "previous"));
        const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        const QStringList entriesBefore = QDir(m_temp->path()).entryList(everything);
        int writer = -1;

        const FinishedWizard cancelled = runJoin(output, [&](JoinWizard *wizard) {
            writer = openPipeForWriting(fifo);
            QVERIFY(writer >= 0);
            QCOMPARE(::write(writer, QByteArray(1536, 'p').constData(), 1536), ssize_t(1536));
            QTRY_COMPARE(control<QLabel>(wizard, "WrittenSizeLabel")->text(), QStringLiteral("2 KB"));
            QCOMPARE(readFile(output), QByteArray("previous"));
            control<QPushButton>(wizard, "CancelButton")->click();
        });

        QVERIFY(cancelled.seen);
        QCOMPARE(cancelled.writtenSize, QStringLiteral("[Cancelled]"));
        QVERIFY(!cancelled.optionsEnabled);
        QVERIFY(processGone(m_platform->pids.value(0)));
        ::close(writer);
        QCOMPARE(readFile(output), QByteArray("previous"));
        QCOMPARE(QDir(m_temp->path()).entryList(everything), entriesBefore);
        QCOMPARE(privateLeftovers(), QStringList());

        m_platform->beforeStart = {};
        makeList(ListType::Text, {{"c.txt", "C1"}, {"b.txt", "B"}});
        const FinishedWizard again = runJoin(output);
        QVERIFY(again.seen && again.optionsEnabled);
        QCOMPARE(readFile(output), QByteArray("C1B"));
    }

    // Two joins at once share nothing: the second runs to its end, folder removal included,
    // while the first waits on its pipe, and both outputs are exact.
    void twoJoinsAtOnce()
    {
        makeList(ListType::Text, {{"a.txt", "A"}, {"b.txt", "B"}});
        MainWindow second;
        second.fileList().StartNewList(ListType::Text);
        QVERIFY(writeFile(path("c.txt"), "C"));
        QVERIFY(writeFile(path("d.txt"), "D"));
        second.fileList().AppendListItem(path("c.txt"));
        second.fileList().AppendListItem(path("d.txt"));
        second.fileList().UpdateListInfo();
        const QString fifo = path("a.txt");
        int starts = 0;
        m_platform->beforeStart = [&] {
            if (starts++ > 0)
                return;
            QFile::remove(fifo);
            ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        };
        FinishedWizard secondFinished;

        const FinishedWizard firstFinished = runJoin(path("first.txt"), [&](JoinWizard *) {
            const int writer = openPipeForWriting(fifo);
            QVERIFY(writer >= 0);
            secondFinished = runJoin(path("second.txt"), {}, &second);
            QCOMPARE(::write(writer, "piped", 5), ssize_t(5));
            ::close(writer);
        });

        QVERIFY(firstFinished.seen && firstFinished.optionsEnabled);
        QVERIFY(secondFinished.seen && secondFinished.optionsEnabled);
        QCOMPARE(readFile(path("first.txt")), QByteArray("pipedB"));
        QCOMPARE(readFile(path("second.txt")), QByteArray("CD"));
        QVERIFY(m_platform->messages.isEmpty());
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // Copies made for these two options alone are joined, the insert file's among them, and
    // removed at the end; with both off the files are joined as they are.
    void lineBreakAndMarkOptionsInARealJoin_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("both on") << true << false << QByteArray("\xEF\xBB\xBFone\r\ntwo\r\n");
        QTest::newRow("both off") << false << false << QByteArray("\xEF\xBB\xBFone\xEF\xBB\xBFtwo\r\n");
        QTest::newRow("both on, with insert") << true << true << QByteArray("\xEF\xBB\xBFone\r\n--\ntwo\r\n");
    }
    void lineBreakAndMarkOptionsInARealJoin()
    {
        QFETCH(bool, on);
        QFETCH(bool, insert);
        QFETCH(QByteArray, expected);
        QVERIFY(writeFile(path("sep.txt"), "\xEF\xBB\xBF--\n"));
        EditingOptions editing = editingOptions({}, {}, false, insert ? path("sep.txt") : QString());
        editing.ensureFinalLineBreak = on;
        editing.removeByteOrderMarks = on;
        SetPreferredEditingOptions(editing);
        makeList(ListType::Text, {{"a.txt", "\xEF\xBB\xBFone"}, {"b.txt", "\xEF\xBB\xBFtwo\r\n"}});
        const QString output = path("joined.txt");

        QVERIFY(runJoin(output).seen);

        QCOMPARE(readFile(output), expected);
        QCOMPARE(privateLeftovers(), QStringList());
        QCOMPARE(readFile(path("a.txt")), QByteArray("\xEF\xBB\xBFone"));
        QVERIFY(m_platform->messages.isEmpty());
    }

    // The interpreter stands in idle here, so the join stays "running" until Cancel; the count
    // it would keep is written by the test.
    void cancelRemovesTheCopies()
    {
        m_platform->child = JoinPlatform::Child::Idle;
        SetPreferredEditingOptions(editingOptions("1", {}, false, {}));
        makeList(ListType::Text, {{"a.txt", QByteArray(3000, 'a')}, {"b.txt", QByteArray(3000, 'b')}});
        const QString output = path("out.txt");
        QString runningTitle;

        const FinishedWizard finished = runJoin(output, [&](JoinWizard *wizard) {
            const quint64 copied = 1536;
            const QString progress = QFileInfo(m_platform->started.value(0).value(5)).path() + "/progress";
            QVERIFY(writeFile(progress, QByteArray(reinterpret_cast<const char *>(&copied), sizeof copied)));
            QTRY_COMPARE(control<QLabel>(wizard, "WrittenSizeLabel")->text(), QStringLiteral("2 KB"));
            runningTitle = wizard->windowTitle();
            control<QPushButton>(wizard, "CancelButton")->click();
        });

        QCOMPARE(runningTitle, joinWizardCaption(1536, 6 * 1024));
        QVERIFY(finished.seen);
        QCOMPARE(finished.writtenSize, QStringLiteral("[Cancelled]"));
        QVERIFY(finished.optionsVisible);
        QVERIFY(!finished.optionsEnabled);
        QVERIFY(!QFileInfo::exists(output));
        QVERIFY(processGone(m_platform->pids.value(0)));
        QCOMPARE(privateLeftovers(), QStringList());
    }

    void interpreterThatCannotStartEndsTheJoin()
    {
        m_platform->child = JoinPlatform::Child::None;
        makeList(ListType::Text, {{"a.txt", "a"}, {"b.txt", "b"}});

        const FinishedWizard finished = runJoin(path("out.txt"));

        QVERIFY(finished.seen);
        QVERIFY(!finished.optionsEnabled);
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text, QStringLiteral("Unable to join; the join script could not be started."));
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // The refusal names each row that cannot be read by its path as it is on disk, escaped: a row
    // read from a list file as 8-bit text by the bytes it holds there (a real file of that name
    // beside it), a name holding a line feed on one line.
    void unreadableRowsAreNamedAsOnDisk_data()
    {
        QTest::addColumn<QByteArray>("listLinePath");
        QTest::addColumn<QString>("shown");
        QTest::newRow("8-bit list row") << QByteArray("caf\xe9.txt") << "caf\\xE9.txt";
        QTest::newRow("line feed in a UTF-8 row") << QByteArray("line\nfeed \xc3\xa9.txt") << QStringLiteral("line\\x0Afeed \u00e9.txt");
    }
    void unreadableRowsAreNamedAsOnDisk()
    {
        QFETCH(QByteArray, listLinePath);
        QFETCH(QString, shown);
        const QByteArray folder = QFile::encodeName(m_temp->path()) + '/';
        QVERIFY(writeFile(path("a.txt"), "A"));
        // A list file cannot hold a line break in a cell: such a row comes from an add, of a file
        // that is gone.
        const bool inListFile = !listLinePath.contains('\n');
        QByteArray listBytes = "QLY List v1.0\r\n<TEXT>\r\na.txt|||" + folder + "a.txt\r\n";
        if (inListFile) {
            const int descriptor = ::open((folder + listLinePath).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            QVERIFY(descriptor >= 0);
            ::close(descriptor);
            listBytes += "x|||" + folder + listLinePath + "\r\n";
        }
        const ListFileContents contents = readListFileBytes(listBytes);
        QCOMPARE(contents.status, ListFileContents::Status::Ok);
        FileList &list = m_mainWindow->fileList();
        list.StartNewList(contents.listType);
        list.setRows(contents.rows);
        if (!inListFile)
            list.AppendListItem(QFile::decodeName(folder + listLinePath));
        list.UpdateListInfo();

        StartJoin(*m_mainWindow);

        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text,
                 "These files cannot be read:\r" + QFile::decodeName(folder) + shown
                     + ": No such file or directory\r\rRemove them from the list and join the rest?");
        // Asked before the output's name.
        QVERIFY(m_platform->dialogs.isEmpty());
        verifyNoJoinStarted();
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("output is a listed file") << "listed";
        QTest::newRow("output is a link to a listed file") << "link";
        QTest::newRow("output is the insert file") << "insert";
        QTest::newRow("unreadable files") << "unreadable";
        QTest::newRow("count not a number") << "count";
        QTest::newRow("path the script cannot carry") << "unencodable";
        QTest::newRow("insert file not set") << "insert unset";
        QTest::newRow("insert file missing") << "insert missing";
        QTest::newRow("output folder missing") << "output folder";
        QTest::newRow("no private folder") << "private";
        // Sources that are no files would block the join or never end; links that another user
        // planted in a folder others can write would bring in whatever they point to.
        QTest::newRow("pipe as a source") << "pipe source";
        QTest::newRow("device as a source") << "device source";
        QTest::newRow("planted link as a source") << "planted link";
        QTest::newRow("planted link as the insert file") << "planted insert";
        QTest::newRow("planted link as the output's folder") << "planted folder";
        // Outputs that make no sense are refused before anything is joined.
        QTest::newRow("output is a pipe") << "pipe output";
        QTest::newRow("output is a folder") << "folder output";
        QTest::newRow("output ends in /.") << "dot output";
        QTest::newRow("output ends in /..") << "dot-dot output";
        QTest::newRow("output is the list file") << "list output";
    }
    void refusals()
    {
        QFETCH(QString, kind);
        QList<QPair<QString, QByteArray>> files{{"a.txt", "A"}, {"b.txt", "B"}};
        QString output = path("out.txt");
        EditingOptions editing;
        QString expected;
        QString listFile;
        if (kind == "listed" || kind == "link" || kind == "insert") {
            expected = "Unable to join; the output file is one of the files to be joined!";
            if (kind == "listed")
                output = path("b.txt");
            if (kind == "link")
                QVERIFY(QFile::link(path("b.txt"), output));
            if (kind == "insert") {
                QVERIFY(writeFile(path("sep.txt"), "S"));
                editing = editingOptions({}, {}, false, path("sep.txt"));
                output = path("sep.txt");
            }
        } else if (kind == "unreadable") {
            // Asked before the output, with why; No ends the command.
            expected = "These files cannot be read:";
            for (int i = 1; i <= 12; ++i) {
                files.append({QStringLiteral("gone%1.txt").arg(i), QByteArray()});
                if (i <= 10)
                    expected += "\r" + path(QStringLiteral("gone%1.txt").arg(i)) + ": No such file or directory";
            }
            expected += "\rand 2 more\r\rRemove them from the list and join the rest?";
        } else if (kind == "count") {
            editing = editingOptions("abc", {}, false, {});
            expected = "Unable to join; Strip off first lines: \"abc\" is not a number";
        } else if (kind == "insert unset") {
            editing.insertBetweenFiles = true;
            expected = "Unable to join; the file to insert between files is not set.";
        } else if (kind == "insert missing") {
            editing = editingOptions({}, {}, false, path("gone.txt"));
            expected = "Unable to join; the file to insert between files cannot be read: " + path("gone.txt");
        } else if (kind == "unencodable") {
            // A name holding a lone surrogate has no bytes on disk: the only path a script cannot carry.
            output = path("out") + QChar(0xD800) + QStringLiteral(".txt");
            expected = "Unable to join; the path \"" + output + "\" cannot be written into the join script.";
        } else if (kind == "output folder") {
            output = path("missing/out.txt");
            expected = "Unable to join; the folder \"" + path("missing") + "\" cannot be written: No such file or directory.";
        } else if (kind == "pipe source") {
            QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
            files.append({"pipe.txt", QByteArray()});
            expected = "Unable to join; \"" + path("pipe.txt") + "\" cannot be joined: it is a pipe, not a file.";
        } else if (kind == "device source") {
            if (::mknod(QFile::encodeName(path("zero")).constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
                QSKIP("No device node can be made here.");
            files.append({"zero", QByteArray()});
            expected = "Unable to join; \"" + path("zero") + "\" cannot be joined: it is a device, not a file.";
        } else if (kind == "planted link" || kind == "planted insert") {
            QVERIFY(writeFile(path("secret.txt"), "SECRET"));
            plantLink(path("secret.txt"), path("shared/notes.txt"), 02775);
            if (kind == "planted link")
                files.append({"shared/notes.txt", QByteArray()});
            else
                editing = editingOptions({}, {}, false, path("shared/notes.txt"));
            expected = "Unable to join; \"" + path("shared/notes.txt")
                + "\" cannot be joined: it is a link that another user made in a folder others can write.";
        } else if (kind == "planted folder") {
            QVERIFY(QDir().mkdir(path("home")));
            plantLink(path("home"), path("shared/sub"), 0777);
            output = path("shared/sub/out.txt");
            expected = "Unable to join; the folder \"" + path("shared/sub")
                + "\" cannot be written: it is a link that another user made in a folder others can write.";
        } else if (kind == "pipe output") {
            output = path("out.fifo");
            QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
            expected = "Unable to join; the output \"" + output + "\" cannot be replaced: it is a pipe, not a file.";
        } else if (kind == "folder output") {
            output = path("folder.txt");
            QVERIFY(QDir().mkdir(output));
            expected = "Unable to join; the output \"" + output + "\" cannot be replaced: it is a folder, not a file.";
        } else if (kind == "dot output" || kind == "dot-dot output") {
            QVERIFY(QDir().mkdir(path("folder")));
            output = path(kind == "dot output" ? "folder/." : "folder/..");
            expected = "Unable to join; the output \"" + output + "\" names a folder, not a file.";
        } else if (kind == "list output") {
            output = path("book.qly");
            QVERIFY(writeFile(output, "QLY List v1.0\r\n<TEXT>\r\n"));
            listFile = output;
            expected = "Unable to join; the output file is the list's own file!";
        } else if (kind == "private") {
            m_platform->tempFolder.clear();
            m_platform->tempFolderProblem = "\"/home/u/.cache\" belongs to another user; no runtime folder is set";
            expected = "Unable to join; the private folder for temporary files cannot be created (\"/home/u/.cache\" "
                       "belongs to another user; no runtime folder is set).";
        }
        SetPreferredEditingOptions(editing);
        makeList(ListType::Text, files);
        m_mainWindow->fileList().setListPath(listFile);

        runJoin(output);

        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text, expected);
        QCOMPARE(m_platform->messages[0].icon, MessageIcon::Exclamation);
        verifyNoJoinStarted();
        QCOMPARE(readFile(path("b.txt")), QByteArray("B"));
        if (kind == "list output")
            QCOMPARE(readFile(output), QByteArray("QLY List v1.0\r\n<TEXT>\r\n"));
        if (kind == "pipe output")
            QVERIFY(QFileInfo(output).isFile() == false && QFileInfo::exists(output));
    }

    // Links are followed where no other user could have planted them: the user's own link, the
    // folder owner's link in a folder others can write, and anyone's link in a folder only its
    // owner can write.
    void linksTheUserMayFollow_data()
    {
        QTest::addColumn<uint>("linkOwner");
        QTest::addColumn<uint>("folderOwner");
        QTest::addColumn<int>("folderMode");
        QTest::newRow("own link in a shared folder") << uint(::geteuid()) << otherFolderOwner << 0777;
        QTest::newRow("the folder owner's link in a shared folder") << otherFolderOwner << otherFolderOwner << 02775;
        QTest::newRow("another's link in the user's own folder") << otherUser << uint(::geteuid()) << 0755;
        QTest::newRow("another's link in a folder only its owner writes") << otherUser << otherUser << 0755;
    }
    void linksTheUserMayFollow()
    {
        QFETCH(uint, linkOwner);
        QFETCH(uint, folderOwner);
        QFETCH(int, folderMode);
        QVERIFY(writeFile(path("mine.txt"), "MINE"));
        plantLink(path("mine.txt"), path("shared/notes.txt"), mode_t(folderMode), linkOwner, folderOwner);
        makeList(ListType::Text, {{"a.txt", "A"}, {"shared/notes.txt", QByteArray()}});
        const QString output = path("out.txt");

        runJoin(output);

        QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.value(0).text));
        QCOMPARE(readFile(output), QByteArray("AMINE"));
    }

    // Another user who can write the output's parent folder swaps the output's folder for a link
    // to a folder of the user's once the join is prepared (its copies made, when an editing
    // option asks for them): the output still goes into the folder the user chose, now under its
    // new name, and the link's target keeps its file.
    void theOutputFolderIsFixedWhenTheJoinIsPrepared_data()
    {
        QTest::addColumn<EditingOptions>("editing");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain join") << EditingOptions() << QByteArray("a1\r\na2\r\nb1\r\nb2\r\n");
        QTest::newRow("edited copies") << editingOptions("1", {}, false, {}) << QByteArray("a2\r\nb2\r\n");
    }
    void theOutputFolderIsFixedWhenTheJoinIsPrepared()
    {
        QFETCH(EditingOptions, editing);
        QFETCH(QByteArray, expected);
        SetPreferredEditingOptions(editing);
        makeList(ListType::Text, {{"a.txt", "a1\r\na2\r\n"}, {"b.txt", "b1\r\nb2\r\n"}});
        QVERIFY(QDir().mkpath(path("shared/sub")));
        QVERIFY(QDir().mkpath(path("home")));
        QVERIFY(writeFile(path("home/report.txt"), "private"));
        QVERIFY(::chmod(QFile::encodeName(path("home/report.txt")).constData(), 0600) == 0);
        m_platform->beforeStart = [this] {
            QVERIFY(QDir().rename(path("shared/sub"), path("shared/moved")));
            QVERIFY(QFile::link(path("home"), path("shared/sub")));
        };

        runJoin(path("shared/sub/report.txt"));

        QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.value(0).text));
        QCOMPARE(readFile(path("home/report.txt")), QByteArray("private"));
        QCOMPARE(readFile(path("shared/moved/report.txt")), expected);
        QCOMPARE(QDir(path("home")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"report.txt"});
    }

    // A replaced output keeps its mode, its group and its access ACL, as writing over it in
    // place would; through the interpreter's copy and through edited copies alike.
    void aReplacedOutputKeepsItsPermissions_data()
    {
        QTest::addColumn<EditingOptions>("editing");
        QTest::addColumn<bool>("withAcl");
        QTest::newRow("mode 0600") << EditingOptions() << false;
        QTest::newRow("mode 0600, edited copies") << editingOptions("0", {}, false, {}) << false;
        QTest::newRow("group and ACL") << EditingOptions() << true;
    }
    void aReplacedOutputKeepsItsPermissions()
    {
        QFETCH(EditingOptions, editing);
        QFETCH(bool, withAcl);
        SetPreferredEditingOptions(editing);
        makeList(ListType::Text, {{"a.txt", "A\r\n"}, {"b.txt", "B\r\n"}});
        const QString output = path("out.txt");
        const QByteArray native = QFile::encodeName(output);
        QVERIFY(writeFile(output, "from an earlier join"));
        QCOMPARE(::chmod(native.constData(), 0600), 0);
        // user::rw-, user:12345:r--, group::---, mask::r--, other::---
        const QByteArray acl = QByteArray::fromHex("02000000" "01000600ffffffff" "0200040039300000"
                                                   "04000000ffffffff" "10000400ffffffff" "20000000ffffffff");
        if (withAcl) {
            QCOMPARE(::chown(native.constData(), uid_t(-1), gid_t(otherGroup)), 0);
            if (::setxattr(native.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
                QSKIP("This file system keeps no ACL.");
        }
        struct stat before {};
        QCOMPARE(::stat(native.constData(), &before), 0);

        runJoin(output);

        QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.value(0).text));
        QCOMPARE(readFile(output), QByteArray("A\r\nB\r\n"));
        struct stat after {};
        QCOMPARE(::stat(native.constData(), &after), 0);
        QVERIFY(after.st_ino != before.st_ino);
        QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
        QCOMPARE(after.st_gid, before.st_gid);
        if (withAcl) {
            QByteArray kept(256, '\0');
            const ssize_t size = ::getxattr(native.constData(), "system.posix_acl_access", kept.data(), size_t(kept.size()));
            QVERIFY(size > 0);
            QCOMPARE(kept.left(size), acl);
        }
    }

    void optionsMenuOpensTheOutputOrItsFolder()
    {
        m_platform->child = JoinPlatform::Child::None;
        makeList(ListType::Text, {{"a.txt", "a"}, {"b.txt", "b"}});
        const QString output = path("out.txt");
        m_platform->popupChoices << "OptionsLaunchFile" << "OptionsOpenFolder";
        QPoint buttonCorner;
        m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({output}));
        QTimer::singleShot(0, [&] {
            auto *wizard = m_mainWindow->findChild<JoinWizard *>();
            QTRY_VERIFY(!m_platform->messages.isEmpty()); // finished: the script could not start
            auto *optionsButton = control<QPushButton>(wizard, "OptionsButton");
            buttonCorner = optionsButton->mapToGlobal(QPoint(0, 0));
            optionsButton->setEnabled(true);
            optionsButton->click();
            optionsButton->click();
            wizard->accept();
        });
        StartJoin(*m_mainWindow);

        QCOMPARE(m_platform->popups.size(), 2);
        QCOMPARE(m_platform->popups[0].menuName, QStringLiteral("OptionsMenu"));
        QCOMPARE(m_platform->popups[0].captions, (QStringList{"&Open File", "Open &Folder"}));
        QCOMPARE(m_platform->popups[0].position, buttonCorner);
        QCOMPARE(m_platform->opened, QStringList{output});
        QCOMPARE(m_platform->revealed, QStringList{output});
    }

    // A TEXT list holding word-processor documents asks before their bytes are joined; other
    // binary files (a picture, an archive) are joined byte for byte without a question.
    void textListOfDocumentsAsksFirst_data()
    {
        QTest::addColumn<QStringList>("names"); // "name<test document", or a name for a few bytes
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question"); // empty: none asked
        const int none = -1;
        const QString twoDocuments = QStringLiteral("a.docx and b.docx are word-processor documents; joined as text "
                                                    "they make a file no word processor opens.\r\rChange the list to WORD?");
        QTest::newRow("Change") << QStringList{"a.docx<note.docx", "b.docx<note.docx"} << int(MessageAnswer::Change)
                                << twoDocuments;
        QTest::newRow("Join as Text") << QStringList{"a.docx<note.docx", "b.docx<note.docx"}
                                      << int(MessageAnswer::JoinAsText) << twoDocuments;
        QTest::newRow("Cancel") << QStringList{"a.docx<note.docx", "b.docx<note.docx"} << int(MessageAnswer::Cancel)
                                << twoDocuments;
        QTest::newRow("one among texts") << QStringList{"a.txt", "letter.txt<note.odt", "c.txt"}
                                         << int(MessageAnswer::Cancel)
                                         << QStringLiteral("letter.txt is a word-processor document; joined as text it makes a "
                                                           "file no word processor opens.\r\rChange the list to WORD?");
        QTest::newRow("many") << QStringList{"a.doc<note.doc", "b.rtf<note.rtf", "c.odt<note.odt", "d.fodt<note.fodt",
                                             "e.docx<note.docx"}
                              << int(MessageAnswer::Cancel)
                              << QStringLiteral("a.doc, b.rtf, c.odt and 2 more are word-processor documents; joined as "
                                                "text they make a file no word processor opens.\r\rChange the list to WORD?");
        QTest::newRow("archives and pictures") << QStringList{"part.zip.001<plain.zip", "picture.docx", "sheet.xlsx<sheet.xlsx"}
                                               << none << QString();
    }
    void textListOfDocumentsAsksFirst()
    {
        QFETCH(QStringList, names);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QList<QPair<QString, QByteArray>> files;
        QByteArray joined;
        for (const QString &name : names) {
            const QString source = name.section(QLatin1Char('<'), 1);
            const QByteArray bytes = source.isEmpty() ? QByteArray("\x89PNG bytes of ") + name.toUtf8() : readFile(testDocument(source));
            files.append({name.section(QLatin1Char('<'), 0, 0), bytes});
            joined += bytes;
        }
        makeList(ListType::Text, files);
        bool wordJoinRan = false;
        m_platform->wordFactory = [&] {
            wordJoinRan = true;
            return nullptr;
        };
        if (answer >= 0)
            m_platform->messageAnswers.enqueue(MessageAnswer(answer));
        const QString output = path("joined");
        const bool joins = answer != int(MessageAnswer::Cancel);

        const FinishedWizard finished = joins ? runJoin(output) : FinishedWizard();
        if (!joins)
            StartJoin(*m_mainWindow);

        if (question.isEmpty()) {
            QVERIFY(m_platform->messages.isEmpty());
        } else {
            QVERIFY(!m_platform->messages.isEmpty());
            QCOMPARE(m_platform->messages[0].text, question);
            QCOMPARE(m_platform->messages[0].icon, MessageIcon::Question);
            QCOMPARE(m_platform->messages[0].buttons, MessageButtons::ChangeJoinAsTextCancel);
        }
        const FileList &list = m_mainWindow->fileList();
        QCOMPARE(list.count(), names.size());
        if (!joins) {
            // Nothing asked for, nothing changed, nothing started.
            QCOMPARE(list.listType(), ListType::Text);
            QVERIFY(m_platform->dialogs.isEmpty());
            verifyNoJoinStarted();
        } else if (answer == int(MessageAnswer::Change)) {
            // The same rows make a WORD list, joined as documents.
            QCOMPARE(list.listType(), ListType::Word);
            QCOMPARE(list.cell(2, FileList::FilepathCell), path("b.docx"));
            QCOMPARE(m_platform->dialogs[0].request.filter, QStringLiteral("WORD File|*.doc|Word 2007\u2013365|*.docx|OpenDocument Text|*.odt|Rich Text|*.rtf|PDF|*.pdf"));
            QVERIFY(finished.seen && wordJoinRan);
            QVERIFY(m_platform->started.isEmpty());
        } else {
            QCOMPARE(list.listType(), ListType::Text);
            QCOMPARE(m_platform->dialogs[0].request.filter, QStringLiteral("TEXT File|*.txt"));
            QVERIFY(finished.seen && !wordJoinRan);
            QCOMPARE(readFile(output), joined);
        }
    }

    // The desktop's box for the question: Change is the default, Escape cancels.
    void realDocumentsQuestion_data()
    {
        QTest::addColumn<QString>("press"); // a key, or the caption of the button to click
        QTest::addColumn<int>("answer");
        QTest::newRow("Enter") << "Enter" << int(MessageAnswer::Change);
        QTest::newRow("Escape") << "Escape" << int(MessageAnswer::Cancel);
        QTest::newRow("Join as Text") << "Join as &Text" << int(MessageAnswer::JoinAsText);
        QTest::newRow("Cancel") << "Cancel" << int(MessageAnswer::Cancel);
    }
    void realDocumentsQuestion()
    {
        QFETCH(QString, press);
        QFETCH(int, answer);
        QStringList captions;
        ModalDriver driver(pressInMessageBox(press, captions));
        QtPlatform real;
        QCOMPARE(real.showMessage(m_mainWindow.get(), QStringLiteral("a.docx and b.docx are word-processor documents."),
                                  MessageIcon::Question, MessageButtons::ChangeJoinAsTextCancel),
                 MessageAnswer(answer));
        captions.sort();
        QCOMPARE(captions, (QStringList{"&Change", "Cancel", "Join as &Text"}));
    }

    // The desktop's box for the options before a join: it says them, Join is the default, Escape
    // cancels, Change... asks for the Preferences.
    void realJoinOptionsQuestion_data()
    {
        QTest::addColumn<QString>("press"); // a key, or the caption of the button to click
        QTest::addColumn<int>("answer");
        QTest::newRow("Enter") << "Enter" << int(JoinOptionsAnswer::Join);
        QTest::newRow("Escape") << "Escape" << int(JoinOptionsAnswer::Cancel);
        QTest::newRow("Change") << "C&hange\u2026" << int(JoinOptionsAnswer::Change);
    }
    void realJoinOptionsQuestion()
    {
        QFETCH(QString, press);
        QFETCH(int, answer);
        QStringList captions;
        QString text;
        ModalDriver driver(pressInMessageBox(press, captions, &text));
        QtPlatform real;
        QCOMPARE(real.confirmJoinOptions(m_mainWindow.get(), QStringLiteral("Insert sep.txt between files")),
                 JoinOptionsAnswer(answer));
        QCOMPARE(text, QStringLiteral("These editing options apply to this join:\n\nInsert sep.txt between files."));
        captions.sort();
        QCOMPARE(captions, (QStringList{"&Join", "C&hange\u2026", "Cancel"}));
    }

    // The WORD output dialog starts on the format chosen last (.docx at first); a name typed
    // without a suffix gets the chosen format's, and a name typed with one of them is that format.
    void wordOutputFormatIsRemembered()
    {
        makeList(ListType::Word, {{"a.docx", readFile(testDocument("note.docx"))}, {"b.odt", readFile(testDocument("note.odt"))}});
        m_platform->wordFactory = [] { return nullptr; };
        const auto joinChoosing = [this](const QString &typed, int pair) {
            m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({path(typed)}, pair));
            m_platform->messages.clear();
            // The word processor cannot start here: the join fails and says so.
            QVERIFY(runQueuedJoin().seen);
            QVERIFY(!m_platform->messages.isEmpty());
        };

        joinChoosing("first", 3);
        QCOMPARE(m_platform->dialogs[0].request.filterIndex, 2);
        QCOMPARE(m_settings->value("Commondialog", "JoinFilesFormat"), QStringLiteral("odt"));
        joinChoosing("second.rtf", 3);
        QCOMPARE(m_platform->dialogs[1].request.filterIndex, 3);
        QCOMPARE(m_settings->value("Commondialog", "JoinFilesFormat"), QStringLiteral("rtf"));
        joinChoosing("third", 1);
        QCOMPARE(m_platform->dialogs[2].request.filterIndex, 4);
        QCOMPARE(m_settings->value("Commondialog", "JoinFilesFormat"), QStringLiteral("doc"));
        // What is stored but offered no more starts on .docx.
        m_settings->write("[Commondialog]\r\nJoinFilesFormat=wpd\r\n");
        StartJoin(*m_mainWindow);
        QCOMPARE(m_platform->dialogs[3].request.filterIndex, 2);
    }

    void wordListGetsOnlyTheOutputFile()
    {
        makeList(ListType::Word, {{"a.doc", "a"}, {"b.doc", "b"}});
        // The word processor handles line breaks and marks itself: no copies for these options.
        EditingOptions editing;
        editing.ensureFinalLineBreak = true;
        editing.removeByteOrderMarks = true;
        SetPreferredEditingOptions(editing);
        bool wordJoinRan = false;
        m_platform->wordFactory = [&] {
            wordJoinRan = true;
            return nullptr;
        };
        const FinishedWizard finished = runJoin(path("out.doc"));
        QVERIFY(wordJoinRan);
        QCOMPARE(m_platform->dialogs[0].request.filter,
                 QStringLiteral("WORD File|*.doc|Word 2007\u2013365|*.docx|OpenDocument Text|*.odt|Rich Text|*.rtf|PDF|*.pdf"));
        QVERIFY(m_platform->dialogs[0].request.addFilterSuffix);
        QVERIFY(finished.seen);
        QVERIFY(m_platform->started.isEmpty());
        QCOMPARE(privateLeftovers(), QStringList());
    }

    void elapsedText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "00:00:00";
        QTest::newRow("65 s") << qint64(65) << "00:01:05";
        QTest::newRow("3725 s") << qint64(3725) << "01:02:05";
        QTest::newRow("past a day") << qint64(90061) << "25:01:01";
    }
    void elapsedText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(elapsedTimeText(seconds), text);
    }

    // A title and nothing else: no system menu, no minimise, maximise or close button.
    void frameHasOnlyATitle()
    {
        FileList list;
        list.StartNewList(ListType::Text);
        JoinWizard wizard(nullptr, list,
                          std::make_unique<JoinEngine>(list, path("out"), [] { return EditingOptions(); }));
        const Qt::WindowFlags flags = wizard.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        for (const Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                            Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
            QVERIFY(!flags.testFlag(button));
    }

    // Sizes beyond the int range of the bar are scaled, not wrapped.
    void progressBeyondTwoGigabytes()
    {
        FileList list;
        list.StartNewList(ListType::Text);
        list.setRows({ListRow{{"big", "6,000,000 KB", "", path("big")}}});
        list.UpdateListInfo();
        JoinWizard wizard(nullptr, list,
                          std::make_unique<JoinEngine>(list, path("out"), [] { return EditingOptions(); }));
        QCOMPARE(wizard.progressMaximum(), qint64(6000000) * 1024);
        wizard.setProgressValue(wizard.progressMaximum() / 2);
        auto *bar = control<QProgressBar>(&wizard, "ProgressBar");
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum() / 2);
        QCOMPARE(wizard.progressValue(), qint64(3000000) * 1024);
    }
};

QTEST_MAIN(JoinWizardTest)
#include "join_wizard_test.moc"

#include "join/join_command.h"
#include "join/join_wizard.h"
#include "platform/qt_platform.h"
#include "join_test_files.h"
#include "list_window_double.h"
#include "preferred_editing_options.h"
#include "processes.h"
#include "scripted_platform.h"
#include "temporary_settings.h"
#include "test_documents.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a run of `quillary --join` showed.
struct ShellRun {
    int exitCode = -1;
    QString errors;
};

QByteArray listFile(const QString &type, const QStringList &paths)
{
    QByteArray bytes = "QLY List v1.0\r\n<" + type.toUtf8() + ">\r\n";
    for (const QString &path : paths)
        bytes += QFileInfo(path).fileName().toUtf8() + "|1 KB|01/01/2026|" + path.toUtf8() + "\r\n";
    return bytes;
}

// What a terminal's other end (non-blocking) has been given: read until complete says so or
// waitMs have passed, at least once.
QByteArray readTerminal(int terminal, int waitMs, const std::function<bool(const QByteArray &)> &complete)
{
    QByteArray shown;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        char buffer[4096];
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got > 0)
            shown.append(buffer, got);
        if (complete(shown) || deadline.hasExpired())
            return shown;
        if (got <= 0)
            QTest::qWait(10);
    }
}

} // namespace

// `quillary --join` run as the shell runs it, with no display at all.
class ShellJoinTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_folder;

    QString path(const QString &name) const { return m_folder->filePath(name); }
    QString privateFolder() const { return path("cache/quillary"); }
    // The bytes a running TEXT join has copied, as its interpreter counts them (the output has
    // no name until the join has succeeded); -1 before it has told.
    qint64 copiedByTheJoin() const
    {
        const QStringList joins = QDir(privateFolder()).entryList({"join-*"}, QDir::Dirs);
        QFile progress(privateFolder() + "/" + joins.value(0) + "/progress");
        quint64 copied = 0;
        return progress.open(QIODevice::ReadOnly) && progress.read(reinterpret_cast<char *>(&copied), sizeof copied) == sizeof copied
            ? qint64(copied) : -1;
    }
    QStringList privateLeftovers() const
    {
        return QDir(privateFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QString writeList(const QString &type, const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names)
            paths << path(name);
        const QString list = path("book.qly");
        writeFileOrFail(list, listFile(type, paths));
        return list;
    }

    // Starts the program with no display, its private folder in the test's folder and, when
    // sizeLimit is set, a file size limit that stands for a full disk.
    // extra: more variables for its environment.
    std::unique_ptr<QProcess> startProgram(const QStringList &arguments, rlim_t sizeLimit = 0,
                                           const QList<QPair<QString, QString>> &extra = {})
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert("XDG_CACHE_HOME", path("cache"));
        for (const auto &[name, value] : extra)
            environment.insert(name, value);
        program->setProcessEnvironment(environment);
        program->setWorkingDirectory(m_folder->path());
        // The limit's signal keeps its default: the program and its interpreter ignore it themselves.
        program->setChildProcessModifier([sizeLimit] {
            if (sizeLimit == 0)
                return;
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = sizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        program->start(QStringLiteral(QUILLARY_PROGRAM), arguments);
        return program;
    }

    // How long a run may take before it counts as hanging.
    static constexpr int usualWaitMs = 30000;

    static ShellRun finish(QProcess &program, int waitMs = usualWaitMs)
    {
        if (!program.waitForFinished(waitMs))
            program.kill();
        program.waitForFinished();
        return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                QString::fromLocal8Bit(program.readAllStandardError())};
    }

    ShellRun runProgram(const QStringList &arguments, rlim_t sizeLimit = 0, int waitMs = usualWaitMs)
    {
        return finish(*startProgram(arguments, sizeLimit), waitMs);
    }

    // The window's join of the same list, with the same options, into output.
    void joinInTheWindow(const QStringList &names, const EditingOptions &options, const QString &output)
    {
        ScriptedPlatform platform;
        platform.tempFolder = path("window-private");
        QVERIFY(QDir().mkpath(platform.tempFolder));
        platform.childProcess = [](const QStringList &command, const QString &folder, const QList<int> &inherited) {
            return QtPlatform().startChildProcess(QStringLiteral(QUILLARY_SCRIPT_INTERPRETER), command.mid(1), folder,
                                                  inherited);
        };
        platform.dialogAnswers.enqueue(ScriptedPlatform::chosen({output}));
        const TemporarySettings settings;
        SetPreferredEditingOptions(options);
        ListWindowDouble window;
        window.fileList().StartNewList(ListType::Text);
        for (const QString &name : names)
            window.fileList().AppendListItem(path(name));
        window.fileList().UpdateListInfo();
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *wizard = qobject_cast<JoinWizard *>(widget); wizard && wizard->isVisible()) {
                    auto *button = wizard->findChild<QPushButton *>("CancelButton");
                    if (button->text() == QLatin1String("&Close"))
                        button->click();
                }
        });
        closer.start(5);
        StartJoin(window);
        PreferencesWindow::discard();
        QVERIFY(platform.messages.isEmpty());
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void exitStatusAndMessages_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // %1: the test's folder; empty: no message at all
        QTest::newRow("ok") << "" << 0 << "";
        QTest::newRow("output is a source") << "output is a source" << 1
                                            << "quillary: Unable to join; the output file is one of the files to be joined!\n";
        QTest::newRow("missing source") << "missing source" << 1
                                        << "quillary: Unable to join; these files cannot be read:\n%1/gone.txt\n";
        QTest::newRow("missing insert file") << "missing insert" << 1
                                             << "quillary: Unable to join; the file to insert between files cannot be read: %1/gone.txt\n";
        // Refused at once: copying the pipe for the editing option would wait on it for ever.
        QTest::newRow("pipe source with an editing option") << "pipe source" << 1
                                          << "quillary: Unable to join; \"%1/pipe.txt\" cannot be joined: it is a pipe, not a file.\n";
        QTest::newRow("the list file as the output") << "list output" << 1
                                          << "quillary: Unable to join; the output file is the list's own file!\n";
        QTest::newRow("not a list file") << "bad list" << 1 << "quillary: Unable to open; Invalid File!\n";
        QTest::newRow("list of another type") << "bad type" << 1 << "quillary: Unable to open; Invalid List Type!\n";
        QTest::newRow("one row") << "one row" << 1 << "quillary: Please, Add at least 2 files to your list.\n";
        QTest::newRow("full file system") << "full" << 1
                                          << "quillary: Unable to join; Cannot copy \"%1/b.txt\" to \"%1/out.txt\": File too large\n";
        QTest::newRow("unknown option") << "bad option" << 2
                                        << "quillary: unknown option '--bogus'; Usage: quillary [LIST.qly | [--] FILE... | --version | --help]\n"
                                           "       quillary --join LIST.qly --output OUT [OPTION...]\n";
        QTest::newRow("count not a number") << "bad count" << 2
                                            << "quillary: --strip-first takes a whole number of lines, not 'ten'; Usage: quillary [LIST.qly | [--] FILE... | --version | --help]\n"
                                               "       quillary --join LIST.qly --output OUT [OPTION...]\n";
    }
    // Exit 0 only with the whole output; 1 with the reason and no new output (one that was there
    // before stays as it was, a full disk included); 2 with the usage.
    void exitStatusAndMessages()
    {
        QFETCH(QString, fault);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QVERIFY(writeFile(path("a.txt"), QByteArray(40000, 'a')));
        QVERIFY(writeFile(path("b.txt"), QByteArray(40000, 'b')));
        QVERIFY(writeFile(path("out.txt"), "earlier output"));
        QStringList names{"a.txt", "b.txt"};
        QString output = path("out.txt");
        QStringList options;
        if (fault == "output is a source")
            output = path("b.txt");
        if (fault == "missing source")
            names << "gone.txt";
        if (fault == "missing insert")
            options << "--insert" << "gone.txt";
        if (fault == "one row")
            names.removeLast();
        if (fault == "pipe source") {
            QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
            names << "pipe.txt";
            options << "--strip-first" << "1";
        }
        if (fault == "bad option")
            options << "--bogus";
        if (fault == "bad count")
            options << "--strip-first" << "ten";
        QString list = writeList("TEXT", names);
        if (fault == "list output")
            output = list;
        if (fault == "bad list")
            QVERIFY(writeFile(list, "QLY List v2\r\n<TEXT>\r\n"));
        if (fault == "bad type")
            QVERIFY(writeFile(list, "QLY List v1.0\r\n<PDF>\r\n"));

        const ShellRun run = runProgram(QStringList{"--join", "book.qly", "--output", output} + options,
                                        fault == "full" ? 64 * 1024 : 0);

        QCOMPARE(run.errors, QString(message).replace("%1", m_folder->path()));
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0)
            QCOMPARE(readFile(output), QByteArray(40000, 'a') + QByteArray(40000, 'b'));
        else
            QCOMPARE(readFile(path("out.txt")), QByteArray("earlier output"));
        QCOMPARE(readFile(path("b.txt")), QByteArray(40000, 'b'));
        if (fault == "list output")
            QCOMPARE(readFile(list), listFile("TEXT", {path("a.txt"), path("b.txt")}));
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // A TEXT list of word-processor documents is refused, naming them, unless --as-text asks for
    // their bytes; other binary files are joined byte for byte without it.
    void documentsInATextListNeedAsText()
    {
        const QByteArray docx = readFile(testDocument("note.docx"));
        const QByteArray archive = readFile(testDocument("plain.zip"));
        QVERIFY(writeFile(path("a.docx"), docx));
        QVERIFY(writeFile(path("b.docx"), docx));
        QVERIFY(writeFile(path("part.001"), archive.left(100)));
        QVERIFY(writeFile(path("part.002"), archive.mid(100)));
        QVERIFY(writeFile(path("out.txt"), "earlier output"));
        writeList("TEXT", {"a.docx", "b.docx"});

        ShellRun run = runProgram({"--join", "book.qly", "--output", "out.txt"});
        QCOMPARE(run.errors, QStringLiteral("quillary: Unable to join; a.docx and b.docx are word-processor documents; "
                                            "joined as text they make a file no word processor opens. Make it a WORD "
                                            "list, or give --as-text to join their bytes as they are.\n"));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(readFile(path("out.txt")), QByteArray("earlier output"));

        run = runProgram({"--join", "book.qly", "--output", "out.txt", "--as-text"});
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(path("out.txt")), docx + docx);

        // A document behind the user's own link is found as the link is checked.
        QCOMPARE(::symlink(QFile::encodeName(path("a.docx")).constData(), QFile::encodeName(path("link.txt")).constData()), 0);
        writeList("TEXT", {"part.001", "link.txt"});
        run = runProgram({"--join", "book.qly", "--output", "out.txt"});
        QCOMPARE(run.errors, QStringLiteral("quillary: Unable to join; link.txt is a word-processor document; joined "
                                            "as text it makes a file no word processor opens. Make it a WORD list, or "
                                            "give --as-text to join their bytes as they are.\n"));
        QCOMPARE(run.exitCode, 1);

        writeList("TEXT", {"part.001", "part.002"});
        run = runProgram({"--join", "book.qly", "--output", "whole.zip"});
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(path("whole.zip")), archive);
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // A long list's rows are looked at on two threads: what is found is told in list order, from
    // either half, as for a short list.
    void longListsAreLookedAtInOrder()
    {
        QStringList names;
        for (int row = 0; row < 300; ++row) {
            names << QStringLiteral("f%1.txt").arg(row, 3, 10, QLatin1Char('0'));
            QVERIFY(writeFile(path(names.constLast()), "text\n"));
        }
        writeList("TEXT", names);
        QVERIFY(writeFile(path(names.at(298)), readFile(testDocument("note.docx"))));
        ShellRun run = runProgram({"--join", "book.qly", "--output", "out.txt"});
        QVERIFY2(run.errors.startsWith(QStringLiteral("quillary: Unable to join; f298.txt is a word-processor document")),
                 qPrintable(run.errors));

        QVERIFY(QFile::remove(path(names.at(298))));
        QVERIFY(QFile::remove(path(names.at(1))));
        QVERIFY(QFile::remove(path(names.at(297))));
        run = runProgram({"--join", "book.qly", "--output", "out.txt"});
        QCOMPARE(run.exitCode, 1);
        const qsizetype first = run.errors.indexOf(names.at(1));
        const qsizetype second = run.errors.indexOf(names.at(297));
        const qsizetype third = run.errors.indexOf(names.at(298));
        QVERIFY2(first > 0 && second > first && third > second, qPrintable(run.errors));
        QVERIFY(!QFileInfo::exists(path("out.txt")));
    }

    // The program writes the edited copies itself: a file size limit fails that write with the
    // reason, where the limit's signal would end the program without a word.
    void fileSizeLimitIsAReason()
    {
        QVERIFY(writeFile(path("a.txt"), QByteArray(40000, 'a')));
        QVERIFY(writeFile(path("b.txt"), QByteArray(40000, 'b')));
        writeList("TEXT", {"a.txt", "b.txt"});

        const ShellRun run = runProgram({"--join", "book.qly", "--output", "out.txt", "--final-line-break"}, 16 * 1024);

        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.startsWith("quillary: Unable to join; ") && run.errors.endsWith(": File too large\n"),
                 qPrintable(run.errors));
        QVERIFY(!QFileInfo::exists(path("out.txt")));
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // The shell shows no list: a list file longer than the window's list is joined whole.
    void longerListThanTheWindowHolds()
    {
        constexpr int rows = 40000;
        QVERIFY(QDir().mkdir(path("parts")));
        QStringList names;
        QByteArray expected;
        for (int row = 0; row < rows; ++row) {
            const QByteArray bytes = QByteArray::number(row) + '\n';
            names << QStringLiteral("parts/%1.txt").arg(row);
            QVERIFY(writeFile(path(names.constLast()), bytes));
            expected += bytes;
        }
        writeList("TEXT", names);

        // 40,000 files take half a minute under the sanitizers on a busy machine.
        const ShellRun run = runProgram({"--join", "book.qly", "--output", "out.txt"}, 0, 10 * usualWaitMs);

        QCOMPARE(run.errors, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(path("out.txt")), expected);
        QCOMPARE(privateLeftovers(), QStringList());
    }

    void listFileRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // %1: the list file
        QTest::newRow("FIFO") << "fifo" << "quillary: Unable to open; \"%1\" cannot be read: not a regular file\n";
        QTest::newRow("100 MB row") << "long row" << "quillary: Unable to open; line 3 of \"%1\" is longer than a row can be (64 KiB).\n";
        QTest::newRow("1 GB sparse file") << "sparse" << "quillary: Unable to open; line 3 of \"%1\" is longer than a row can be (64 KiB).\n";
    }
    // A FIFO would hold the join in open() for good; a huge line would be held whole. Each is
    // refused before anything else (a hang ends at the harness's wait, and fails).
    void listFileRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString list = path("book.qly");
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
        } else {
            QFile file(list);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("QLY List v1.0\r\n<TEXT>\r\na.txt|1 KB||/") > 0);
            const QByteArray block(1 << 20, 'x');
            for (int written = 0; kind == "long row" && written < 100; ++written)
                QCOMPARE(file.write(block), block.size());
            QVERIFY(file.resize(kind == "sparse" ? qint64(1) << 30 : file.size()));
        }

        const ShellRun run = runProgram({"--join", "book.qly", "--output", "out.txt"});

        QCOMPARE(run.errors, message.arg(list));
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFileInfo::exists(path("out.txt")));
    }

    // Every TEXT option on: the shell writes what the window writes, byte for byte.
    void sameBytesAsTheWindowsJoin()
    {
        QVERIFY(writeFile(path("a.txt"), "\xEF\xBB\xBFhead a\r\nkeep a1\r\nkeep a2\r\ntail a"));
        QVERIFY(writeFile(path("b.txt"), "\xEF\xBB\xBFhead b\r\nkeep b1\rkeep b2\r\ntail b\r\n"));
        QVERIFY(writeFile(path("c.txt"), "head c\nkeep c\ntail c"));
        QVERIFY(writeFile(path("sep.txt"), "\xEF\xBB\xBF--"));
        const QStringList names{"a.txt", "b.txt", "c.txt"};
        EditingOptions options = editingOptions("1", "1", true, path("sep.txt"));
        options.ensureFinalLineBreak = true;
        options.removeByteOrderMarks = true;
        joinInTheWindow(names, options, path("window.txt"));
        writeList("TEXT", names);

        const ShellRun run = runProgram({"--join", "book.qly", "--output", "shell.txt", "--strip-first", "1",
                                         "--strip-last", "1", "--skip-first-file", "--insert", "sep.txt",
                                         "--final-line-break", "--remove-byte-order-marks"});

        QCOMPARE(run.errors, QString());
        QCOMPARE(run.exitCode, 0);
        const QByteArray window = readFile(path("window.txt"));
        QVERIFY(window.contains("keep b1") && !window.contains("head b"));
        QCOMPARE(readFile(path("shell.txt")), window);
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // --editing-settings takes the options as the Preferences window would load them.
    void optionsFromTheSettings()
    {
        QVERIFY(writeFile(path("a.txt"), "a1\r\na2\r\n"));
        QVERIFY(writeFile(path("b.txt"), "b1\r\nb2\r\n"));
        writeList("TEXT", {"a.txt", "b.txt"});
        // A program folder of its own, so that its Settings.ini is the one read.
        const QString programFolder = path("program");
        QVERIFY(QDir().mkpath(programFolder));
        for (const QString &file : {QStringLiteral(QUILLARY_PROGRAM), QStringLiteral(QUILLARY_SCRIPT_INTERPRETER)})
            QVERIFY(QFile::copy(file, programFolder + "/" + QFileInfo(file).fileName()));
        // Strip first is ticked, strip last only grayed: that counts as off.
        QVERIFY(writeFile(programFolder + "/Settings.ini", "[Editing]\r\nStripFirstLines=1\r\nStripFirstLinesValue=1\r\n"
                                                           "StripLastLines=2\r\nStripLastLinesValue=1\r\n"));
        QProcess program;
        program.setWorkingDirectory(m_folder->path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CACHE_HOME", path("cache"));
        program.setProcessEnvironment(environment);
        program.start(programFolder + "/quillary", {"--join", "book.qly", "--output", "out.txt", "--editing-settings"});
        const ShellRun run = finish(program);

        QCOMPARE(run.errors, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(path("out.txt")), QByteArray("a2\r\nb2\r\n"));

        const ShellRun mixed = runProgram({"--join", "book.qly", "--output", "out.txt", "--editing-settings", "--strip-last", "1"});
        QCOMPARE(mixed.exitCode, 2);
    }

    // On a terminal: a progress line redrawn in place, then a summary that says which editing
    // options applied, in the words the window shows before a join; --quiet leaves errors only.
    void progressOnATerminal_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("summaryEnd");
        QTest::newRow("terminal") << false << QStringList() << QByteArray(": 9.8 KiB in 00:00:0");
        QTest::newRow("quiet") << true << QStringList() << QByteArray();
        QTest::newRow("with options") << false << QStringList{"--insert", "sep.txt", "--final-line-break"}
                                      << QByteArray(". Options: Insert sep.txt between files; add a line break to files "
                                                    "that do not end with one.\r\n");
    }
    void progressOnATerminal()
    {
        QFETCH(bool, quiet);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, summaryEnd);
        QVERIFY(writeFile(path("sep.txt"), "--"));
        QVERIFY(writeFile(path("a.txt"), QByteArray(5000, 'a')));
        QVERIFY(writeFile(path("b.txt"), QByteArray(5000, 'b')));
        writeList("TEXT", {"a.txt", "b.txt"});
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
        // Read what is there once the program has ended, without waiting for more.
        QCOMPARE(::fcntl(terminal, F_SETFL, O_NONBLOCK), 0);
        const QByteArray terminalName = ::ptsname(terminal);
        QProcess program;
        program.setWorkingDirectory(m_folder->path());
        program.setChildProcessModifier([terminalName] {
            const int errors = ::open(terminalName.constData(), O_WRONLY | O_NOCTTY);
            ::dup2(errors, STDERR_FILENO);
        });
        QStringList arguments{"--join", "book.qly", "--output", "out.txt"};
        arguments << options;
        if (quiet)
            arguments << "--quiet";
        program.start(QStringLiteral(QUILLARY_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        // The terminal hands on what the program wrote a little later, after it has ended: the
        // summary is read until its line ends, nothing more is waited for when quiet.
        const QByteArray shown = readTerminal(terminal, quiet ? 0 : 5000,
                                              [](const QByteArray &text) { return text.endsWith('\n'); });
        ::close(terminal);

        if (quiet) {
            QCOMPARE(shown, QByteArray());
            return;
        }
        QVERIFY2(shown.startsWith(options.isEmpty() ? "\r0 of 2 files  0%" : "\rEditing files: 1 of 2"), shown.constData());
        QVERIFY2(shown.contains("\r\033[KJoined 2 files into " + QFile::encodeName(path("out.txt")) + ": "), shown.constData());
        QVERIFY2(shown.contains(summaryEnd), shown.constData());
        QVERIFY2(shown.endsWith(".\r\n") && shown.count('\n') == 1, shown.constData());
    }

    // A signal cancels as the Cancel button does: the interpreter ends, no output appears.
    void signalCancelsTheJoin_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        // The terminal closed.
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalCancelsTheJoin()
    {
        QFETCH(int, signalNumber);
        QVERIFY(writeFile(path("a.txt"), "A"));
        QVERIFY(writeFile(path("b.txt"), "B"));
        writeList("TEXT", {"a.txt", "b.txt"});
        const QString output = path("out.txt");
        const QString held = path("held");
        std::unique_ptr<QProcess> program = startProgram({"--join", "book.qly", "--output", output}, 0,
                                                         {{"LD_PRELOAD", OUTPUT_FILE_SHIM},
                                                          {"QUILLARY_TEST_STOP_AT_OUTPUT", held}});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(held), 10000);
        QVERIFY(!QFileInfo::exists(output));
        QVERIFY(!processesMentioning(privateFolder()).isEmpty());

        ::kill(pid_t(program->processId()), signalNumber);
        const ShellRun run = finish(*program);

        QCOMPARE(run.exitCode, 128 + signalNumber);
        QCOMPARE(run.errors, QString());
        QTRY_COMPARE(processesMentioning(privateFolder()), QList<pid_t>());
        QVERIFY(!QFileInfo::exists(output));
        QCOMPARE(privateLeftovers(), QStringList());
    }

    // On a file system without unnamed files the interpreter writes its output under a hidden
    // name first. A join killed outright there (the program, and its interpreter with it) leaves
    // that file, recorded in the join's own folder beforehand; the next join removes it.
    void theNextJoinRemovesWhatAKilledJoinLeftBesideTheOutput()
    {
        QVERIFY(writeFile(path("a.txt"), "A"));
        QVERIFY(writeFile(path("b.txt"), "B"));
        writeList("TEXT", {"a.txt", "b.txt"});
        QVERIFY(QDir().mkdir(path("share")));
        const QString output = path("share/out.txt");
        const auto hidden = [this] { return QDir(path("share")).entryList({".quillary-*"}, QDir::Files | QDir::Hidden); };
        const QList<QPair<QString, QString>> withoutUnnamedFiles{{"LD_PRELOAD", OUTPUT_FILE_SHIM},
                                                                 {"QUILLARY_TEST_NO_TMPFILE", "1"}};
        std::unique_ptr<QProcess> killed = startProgram({"--join", "book.qly", "--output", output}, 0,
                                                        withoutUnnamedFiles + QList<QPair<QString, QString>>{
                                                            {"QUILLARY_TEST_STOP_AT_OUTPUT", path("held")}});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path("held")), 10000);
        ::kill(pid_t(killed->processId()), SIGKILL);
        QVERIFY(killed->waitForFinished(10000));
        QTRY_COMPARE(processesMentioning(privateFolder()), QList<pid_t>());
        QCOMPARE(hidden().size(), 1);

        const ShellRun next = finish(*startProgram({"--join", "book.qly", "--output", output}, 0, withoutUnnamedFiles));

        QCOMPARE(next.exitCode, 0);
        QCOMPARE(next.errors, QString());
        QCOMPARE(readFile(output), QByteArray("AB"));
        QCOMPARE(hidden(), QStringList());
        QCOMPARE(privateLeftovers(), QStringList());
    }
};

QTEST_MAIN(ShellJoinTest)
#include "shell_join_test.moc"

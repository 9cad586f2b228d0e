#include "join/join_script.h"
#include "join/interpreter/script_line.h"
#include "platform/files/kernel_copy.h"
#include "join_test_files.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs a script to its end; returns what the interpreter printed. exitCode receives its exit
// code; a report path, when given, is passed on.
QByteArray runScript(const QString &scriptPath, int *exitCode = nullptr, const QString &reportPath = {},
                     const QString &progressPath = {},
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess interpreter;
    interpreter.setProcessEnvironment(environment);
    QStringList arguments{scriptPath};
    if (!reportPath.isEmpty())
        arguments << reportPath;
    if (!progressPath.isEmpty())
        arguments << progressPath;
    interpreter.start(QStringLiteral(QUILLARY_SCRIPT_INTERPRETER), arguments);
    if (!interpreter.waitForFinished(30000)) {
        interpreter.kill();
        return "<timed out>";
    }
    if (exitCode)
        *exitCode = interpreter.exitStatus() == QProcess::NormalExit ? interpreter.exitCode() : -1;
    return interpreter.readAllStandardOutput();
}

// Makes a file whose name is any bytes.
bool writeNamedFile(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    return ::close(fd) == 0 && written;
}

QByteArray readNamedFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY);
    QByteArray bytes;
    char block[4096];
    for (ssize_t got = 0; fd >= 0 && (got = ::read(fd, block, sizeof block)) > 0;)
        bytes.append(block, got);
    if (fd < 0)
        return "<missing>";
    ::close(fd);
    return bytes;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// A join of three files into an output in a folder of its own, held on its second file (a pipe)
// until the test releases it.
class HeldJoin {
public:
    HeldJoin(const QTemporaryDir &temp, const QString &output) : m_output(output)
    {
        QVERIFY(QDir(temp.path()).mkdir("in"));
        const QString first = temp.filePath("in/first");
        const QString last = temp.filePath("in/last");
        const QString fifo = temp.filePath("in/fifo");
        QVERIFY(writeFile(first, "first|"));
        QVERIFY(writeFile(last, "|last"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        JoinPlan plan;
        plan.sources = QStringList{first, fifo, last};
        plan.outputPath = output;
        plan.folder = OwnedFolder::at(temp.filePath("in"));
        QVERIFY(QDir().mkdir(plan.markerFolder()));
        QVERIFY(writeFile(plan.scriptPath(), JoinScriptBytes(plan)));
        m_interpreter.start(QStringLiteral(QUILLARY_SCRIPT_INTERPRETER), {plan.scriptPath()});
        QVERIFY(m_interpreter.waitForStarted());
        // Opening the pipe for writing succeeds once the interpreter has opened it for reading.
        QElapsedTimer clock;
        clock.start();
        while ((m_writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK)) < 0
               && clock.elapsed() < 10000)
            QTest::qWait(5);
        QVERIFY(m_writer >= 0);
    }
    ~HeldJoin()
    {
        if (m_writer >= 0)
            ::close(m_writer);
        m_interpreter.kill();
        m_interpreter.waitForFinished();
    }
    HeldJoin(const HeldJoin &) = delete;
    HeldJoin &operator=(const HeldJoin &) = delete;

    // Feeds the pipe and lets the join end; its exit code.
    int release(const QByteArray &piped)
    {
        const bool written = ::write(m_writer, piped.constData(), size_t(piped.size())) == ssize_t(piped.size());
        ::close(m_writer);
        m_writer = -1;
        if (!written || !m_interpreter.waitForFinished(10000))
            return -1;
        return m_interpreter.exitStatus() == QProcess::NormalExit ? m_interpreter.exitCode() : -1;
    }

    void stop(int signal)
    {
        ::kill(pid_t(m_interpreter.processId()), signal);
        QVERIFY(m_interpreter.waitForFinished(10000));
    }

    // What the output's folder holds besides the join's own folder.
    QStringList entriesBeside() const
    {
        QStringList entries = QFileInfo(m_output).dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        entries.removeAll("in");
        return entries;
    }

private:
    QString m_output;
    QProcess m_interpreter;
    int m_writer = -1;
};

} // namespace

class ScriptInterpreterTest : public QObject {
    Q_OBJECT
private slots:
    // A join script as the program writes it, with an insert file and percent signs in names,
    // over an older and longer output: the output is the exact concatenation.
    void joinIsByteExact()
    {
        QTemporaryDir temp;
        QByteArray every256;
        for (int i = 0; i < 256; ++i)
            every256 += char(i);
        const QByteArray first = every256 + "\r\n\n\r";
        const QByteArray second = randomBytes(3 * 1024 * 1024 + 5, 7); // several kernel copy chunks
        const QByteArray third = "50% done %PATH% %%";
        const QByteArray insert = "--sep--";
        const QStringList names{"a b.txt", "100% real.bin", "%PATH%.txt"};
        QStringList files;
        for (int i = 0; i < 3; ++i) {
            files << temp.filePath(names[i]);
            QVERIFY(writeFile(files.last(), QList<QByteArray>{first, second, third}[i]));
        }
        QVERIFY(writeFile(temp.filePath("sep%%.txt"), insert));
        const QString output = temp.filePath("out 5%.txt");
        QVERIFY(writeFile(output, randomBytes(5 * 1024 * 1024, 9)));
        QVERIFY(QDir(temp.path()).mkdir("qly.tmp"));
        const QString script = temp.filePath("TempFile.bat");
        JoinPlan plan;
        plan.sources = files;
        plan.outputPath = output;
        plan.insertFile = temp.filePath("sep%%.txt");
        plan.folder = OwnedFolder::at(temp.path());
        QVERIFY(writeFile(script, JoinScriptBytes(plan)));

        int exitCode = -1;
        const QByteArray printed = runScript(script, &exitCode, temp.filePath("report"), temp.filePath("progress"));

        QVERIFY2(readFile(output) == first + insert + second + insert + third, printed.constData());
        // The count the wizard shows: every byte copied, as one native number.
        const QByteArray progress = readFile(temp.filePath("progress"));
        QCOMPARE(progress.size(), qsizetype(sizeof(quint64)));
        QCOMPARE(*reinterpret_cast<const quint64 *>(progress.constData()), quint64(QFileInfo(output).size()));
        QVERIFY(!QFileInfo::exists(temp.filePath("qly.tmp")));
        QVERIFY(printed.contains("Joined Succesfully!"));
        QVERIFY(!printed.contains("Copy /b")); // "@echo off" keeps the commands quiet
        QCOMPARE(exitCode, 0);
        QCOMPARE(readFile(temp.filePath("report")), QByteArray());
    }

    // Each way a file is copied, at its edges: empty, one byte, the most that is read in one piece,
    // one byte more, and more than one kernel copy's worth; byte for byte, and counted whole.
    void filesAtTheEdgesOfEachWayOfCopying()
    {
        QTemporaryDir temp;
        const qsizetype small = qsizetype(smallFileBytes);
        const qsizetype sizes[] = {small, 0, small + 1, 1, small - 1, 0, 17 * 1024 * 1024 + 3, small};
        JoinPlan plan;
        QByteArray expected;
        for (const qsizetype size : sizes) {
            plan.sources << temp.filePath(QString::number(plan.sources.size()));
            const QByteArray bytes = randomBytes(size, quint32(size));
            QVERIFY(writeFile(plan.sources.last(), bytes));
            expected += bytes;
        }
        plan.outputPath = temp.filePath("out");
        plan.folder = OwnedFolder::at(temp.path());
        QVERIFY(QDir().mkdir(plan.markerFolder()));
        QVERIFY(writeFile(plan.scriptPath(), JoinScriptBytes(plan)));

        int exitCode = -1;
        const QByteArray printed = runScript(plan.scriptPath(), &exitCode, temp.filePath("report"), temp.filePath("progress"));

        QCOMPARE(exitCode, 0);
        QVERIFY2(readFile(plan.outputPath) == expected, printed.constData());
        const QByteArray progress = readFile(temp.filePath("progress"));
        QCOMPARE(progress.size(), qsizetype(sizeof(quint64)));
        QCOMPARE(*reinterpret_cast<const quint64 *>(progress.constData()), quint64(expected.size()));
    }

    // A file that changes size between its opening and its copy (played by a preloaded library
    // at the copy's first read) goes in whole at its new size, never as a mix of two versions; one
    // that keeps changing fails the join, which leaves no output.
    void fileChangingSizeWhileCopied_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<int>("growBy");
        QTest::addColumn<int>("changes");
        const qsizetype small = qsizetype(smallFileBytes);
        QTest::newRow("small, grows") << small - 10 << 5 << 1;
        QTest::newRow("small, grows past read in one piece") << small << 3 << 1;
        QTest::newRow("small, shrinks") << qsizetype(100) << -7 << 1;
        QTest::newRow("large, grows") << 3 * small << 4096 << 1;
        QTest::newRow("large, shrinks") << 3 * small << -5000 << 1;
        QTest::newRow("keeps changing") << qsizetype(100) << 1 << 100;
    }
    void fileChangingSizeWhileCopied()
    {
        QFETCH(qsizetype, size);
        QFETCH(int, growBy);
        QFETCH(int, changes);
        QTemporaryDir temp;
        JoinPlan plan;
        plan.sources = QStringList{temp.filePath("a"), temp.filePath("changing"), temp.filePath("c")};
        plan.outputPath = temp.filePath("out");
        plan.folder = OwnedFolder::at(temp.path());
        QVERIFY(QDir().mkdir(plan.markerFolder()));
        QVERIFY(writeFile(plan.sources[0], "A|"));
        QVERIFY(writeFile(plan.sources[1], randomBytes(size, 3)));
        QVERIFY(writeFile(plan.sources[2], "|C"));
        QVERIFY(writeFile(plan.scriptPath(), JoinScriptBytes(plan)));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", QStringLiteral(CHANGING_FILE_SHIM));
        environment.insert("QUILLARY_TEST_CHANGING_FILE", QFileInfo(plan.sources[1]).canonicalFilePath());
        environment.insert("QUILLARY_TEST_GROW_BY", QString::number(growBy));
        environment.insert("QUILLARY_TEST_CHANGES", QString::number(changes));

        int exitCode = -1;
        runScript(plan.scriptPath(), &exitCode, temp.filePath("report"), temp.filePath("progress"), environment);

        const QByteArray changed = readFile(plan.sources[1]);
        QCOMPARE(changed.size(), size + growBy * qMin(changes, 3));
        if (changes < 3) {
            QCOMPARE(exitCode, 0);
            QVERIFY(readFile(plan.outputPath) == "A|" + changed + "|C");
            QCOMPARE(*reinterpret_cast<const quint64 *>(readFile(temp.filePath("progress")).constData()),
                     quint64(changed.size() + 4));
        } else {
            QCOMPARE(exitCode, 1);
            QVERIFY(!QFileInfo::exists(plan.outputPath));
            QVERIFY2(readFile(temp.filePath("report")).endsWith(": it kept changing size while it was copied\n"),
                     readFile(temp.filePath("report")).constData());
        }
    }

    // Every path the writer quotes is read back byte for byte, whatever it holds: each name is a
    // real file joined through a script made with the writer's quoting, in a folder whose name
    // holds percent signs, quotes and a line feed too.
    void hostilePathsRoundTrip()
    {
        QTemporaryDir temp;
        const QByteArray folder = QFile::encodeName(temp.path()) + "/50%% of %PATH% \"q\"\n";
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        const QList<QByteArray> names{"%", "%%", "50% off", "%PATH%", "a&b|c", "^caret", "bang!", "semi;colon",
                                      "$HOME", "`tick`", "it's", "  two  spaces  ", "-leading", "+plus+",
                                      QByteArray(255, 'n'), "\xff\xfe latin\xe9", "tab\there",
                                      "say \"hi\".txt", "\"", "back\\slash\\", "line\nfeed", "carriage\rreturn\r\n",
                                      "%22 %0D %0A", "%%22%\"%"};
        QByteArray expected;
        QByteArray script = "@echo off\r\n";
        const QByteArray output = folder + "/out %% put";
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QByteArray path = folder + '/' + names[i];
            const QByteArray content = "<" + QByteArray::number(i) + ">";
            QVERIFY2(writeNamedFile(path, content), path.constData());
            expected += content;
            QVERIFY(ScriptPathCarriable(path.toStdString()));
            const std::string quotedPath = QuotedScriptPath(path.toStdString());
            const std::string quotedOutput = QuotedScriptPath(output.toStdString());
            const std::string line = i == 0 ? "Copy /b " + quotedPath + " " + quotedOutput
                                            : "Copy /b " + quotedOutput + "+" + quotedPath + " " + quotedOutput;
            const ScriptCommand parsed = ParseScriptLine(line);
            QCOMPARE(int(parsed.kind), int(ScriptCommand::Kind::Copy));
            QCOMPARE(QByteArray::fromStdString(parsed.sources.back()), path);
            QCOMPARE(QByteArray::fromStdString(parsed.destination), output);
            script += QByteArray::fromStdString(line) + "\r\n";
        }
        const QByteArray marker = folder + "/qly.tmp";
        QVERIFY(::mkdir(marker.constData(), 0700) == 0);
        script += "rmdir " + QByteArray::fromStdString(QuotedScriptPath(marker.toStdString())) + "\r\n";
        QVERIFY(writeNamedFile(folder + "/s.bat", script));

        int exitCode = -1;
        const QByteArray printed = runScript(QFile::decodeName(folder + "/s.bat"), &exitCode);

        QVERIFY2(exitCode == 0, printed.constData());
        QCOMPARE(readNamedFile(output), expected);
        QVERIFY(!QFileInfo::exists(QFile::decodeName(marker)));
        QVERIFY(!ScriptPathCarriable(std::string("/in/nul\0", 8)));
    }

    // While the join runs, another user swaps the output's name for a link to a file of ours
    // (the interpreter is held on a pipe between two copies): the link is replaced, never written
    // through, and until the join has succeeded the previous output stays as it was.
    void outputSwappedForALinkIsReplacedNotFollowed()
    {
        QTemporaryDir temp;
        const QString output = temp.filePath("out.txt");
        const QString victim = temp.filePath("victim");
        QVERIFY(writeFile(output, "previous"));
        QVERIFY(writeFile(victim, "mine"));
        HeldJoin join(temp, output);

        QCOMPARE(readFile(output), QByteArray("previous"));
        QVERIFY(QFile::remove(output));
        QVERIFY(QFile::link(victim, output));
        const int exitCode = join.release("piped");

        QCOMPARE(exitCode, 0);
        QCOMPARE(readFile(victim), QByteArray("mine"));
        QVERIFY(!QFileInfo(output).isSymLink());
        QCOMPARE(readFile(output), QByteArray("first|piped|last"));
        QCOMPARE(join.entriesBeside(), QStringList({"out.txt", "victim"}));
    }

    // An interpreter ended mid-join, by the program (Cancel) or outright, leaves the previous
    // output and nothing beside it.
    void stoppedMidJoinLeavesThePreviousOutput_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("terminated") << int(SIGTERM);
        QTest::newRow("killed") << int(SIGKILL);
    }
    void stoppedMidJoinLeavesThePreviousOutput()
    {
        QFETCH(int, signal);
        QTemporaryDir temp;
        const QString output = temp.filePath("out.txt");
        QVERIFY(writeFile(output, "previous"));
        HeldJoin join(temp, output);

        join.stop(signal);

        QCOMPARE(readFile(output), QByteArray("previous"));
        QCOMPARE(join.entriesBeside(), QStringList({"out.txt"}));
    }

    void failingLinesReportAndTheRunGoesOn()
    {
        QTemporaryDir temp;
        QVERIFY(writeFile(temp.filePath("a"), "AAA"));
        const QByteArray folder = QFile::encodeName(temp.path());
        const QByteArray script = "@echo off\r\n"
                                  "frobnicate now\r\n"
                                  "copy /b \"" + folder + "/missing\" \"" + folder + "/o1\"\r\n"
                                  "copy /b \"" + folder + "/a\" \"" + folder + "/no/such/folder/o2\"\r\n"
                                  "copy /b \"" + folder + "/a\" \"" + folder + "/a\"\r\n"
                                  "copy /b \"" + folder + "/a\"+\"" + folder + "/missing\" \"" + folder + "/o3\"\r\n"
                                  "rmdir " + folder + "/not-there\r\n"
                                  "Copy /b \"" + folder + "/a\" \"" + folder + "/o4\"\r\n"
                                  "echo done\r\n";
        QVERIFY(writeFile(temp.filePath("s.bat"), script));

        int exitCode = 0;
        const QByteArray printed = runScript(temp.filePath("s.bat"), &exitCode, temp.filePath("report"));

        QVERIFY2(printed.contains("'frobnicate' is not recognized"), printed.constData());
        QCOMPARE(exitCode, 1);
        const QList<QByteArray> reported = readFile(temp.filePath("report")).split('\n');
        QCOMPARE(reported.size(), 7); // six failures, each on its own line
        QVERIFY(reported[0].startsWith("'frobnicate' is not recognized"));
        QCOMPARE(reported[1], "Cannot find \"" + folder + "/missing\": No such file or directory");
        QVERIFY(reported[5].startsWith("Cannot remove the folder \"" + folder + "/not-there\""));
        QVERIFY(printed.contains("Cannot find \"" + folder + "/missing\""));
        QVERIFY(printed.contains("Cannot write \"" + folder + "/no/such/folder/o2\""));
        QVERIFY(printed.contains("The file cannot be copied onto itself."));
        QVERIFY(printed.contains("Cannot remove the folder \"" + folder + "/not-there\""));
        QVERIFY(printed.endsWith("done\n"));
        QCOMPARE(readFile(temp.filePath("a")), QByteArray("AAA"));
        QVERIFY(!QFileInfo::exists(temp.filePath("o1")));
        QVERIFY(!QFileInfo::exists(temp.filePath("o3"))); // a missing source leaves the target alone
        QCOMPARE(readFile(temp.filePath("o4")), QByteArray("AAA"));
    }

    // A failure names its paths escaped, as the program's messages do: a name holding a line feed
    // or a carriage return stays on its report line and cannot fake a line of its own. The names
    // are real folders; each holds a file "f" and lacks "missing".
    void reportedPathsStayOnTheirLine_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("line feed") << QByteArray("line\nfeed") << QByteArray("line\\x0Afeed");
        QTest::newRow("carriage return") << QByteArray("cr\rhere") << QByteArray("cr\\x0Dhere");
        QTest::newRow("a faked report line")
            << QByteArray("x\": No such file or directory\nCannot find \"y")
            << QByteArray("x\": No such file or directory\\x0ACannot find \"y");
        QTest::newRow("Latin-1 byte and backslash") << QByteArray("caf\xe9\\") << QByteArray("caf\\xE9\\\\");
    }
    void reportedPathsStayOnTheirLine()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, shown);
        QTemporaryDir temp;
        const QByteArray folder = QFile::encodeName(temp.path()) + '/';
        QVERIFY(::mkdir((folder + name).constData(), 0700) == 0);
        QVERIFY(writeNamedFile(folder + name + "/f", "F"));
        const auto quoted = [&](const QByteArray &path) { return QByteArray::fromStdString(QuotedScriptPath((folder + path).toStdString())); };
        const QByteArray script = "@echo off\r\n"
                                  "Copy /b " + quoted(name + "/missing") + " " + quoted("o1") + "\r\n"
                                  "Copy /b " + quoted("o2") + " " + quoted(name + "/f/o2") + "\r\n";
        QVERIFY(writeFile(temp.filePath("s.bat"), script));
        QVERIFY(writeFile(temp.filePath("o2"), "O"));

        int exitCode = 0;
        runScript(temp.filePath("s.bat"), &exitCode, temp.filePath("report"));

        QCOMPARE(exitCode, 1);
        const QByteArray shownPath = folder + shown;
        QCOMPARE(readFile(temp.filePath("report")),
                 "Cannot find \"" + shownPath + "/missing\": No such file or directory\n"
                 "Cannot write \"" + shownPath + "/f/o2\": Not a directory\n");
    }

    // Before each line the interpreter makes sure its script is still the file it opened:
    // deleting or replacing it while a copy runs ends the run after that copy, and none of a new
    // script's lines run. The copy reads a pipe, so the test decides when it ends.
    void deletedOrReplacedScriptStopsTheRun_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("deleted") << false;
        QTest::newRow("replaced") << true;
    }
    void deletedOrReplacedScriptStopsTheRun()
    {
        QFETCH(bool, replace);
        QTemporaryDir temp;
        const QString fifo = temp.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(writeFile(temp.filePath("a"), "AAA"));
        const QString script = temp.filePath("s.bat");
        QVERIFY(writeFile(script, QFile::encodeName(QStringLiteral("Copy /b \"%1\" \"%2\"\r\nCopy /b \"%3\" \"%4\"\r\n")
                                                        .arg(fifo, temp.filePath("o1"), temp.filePath("a"),
                                                             temp.filePath("o2")))));
        QProcess interpreter;
        interpreter.start(QStringLiteral(QUILLARY_SCRIPT_INTERPRETER), {script});
        QVERIFY(interpreter.waitForStarted());

        // Opening the pipe for writing succeeds once the interpreter has opened it for reading.
        int writer = -1;
        QElapsedTimer clock;
        clock.start();
        while ((writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK)) < 0 && clock.elapsed() < 10000)
            QTest::qWait(5);
        QVERIFY(writer >= 0);
        if (replace) {
            // The new script is longer, so reading on at the old offset would run its lines.
            QVERIFY(writeFile(temp.filePath("new.bat"),
                              QFile::encodeName(QStringLiteral("echo padding padding padding padding padding\r\n"
                                                               "Copy /b \"%1\" \"%2\"\r\nCopy /b \"%1\" \"%3\"\r\n")
                                                    .arg(temp.filePath("a"), temp.filePath("o3"), temp.filePath("o2")))));
            QCOMPARE(::rename(QFile::encodeName(temp.filePath("new.bat")).constData(), QFile::encodeName(script).constData()), 0);
        } else {
            QVERIFY(QFile::remove(script));
        }
        QCOMPARE(::write(writer, "piped", 5), ssize_t(5));
        ::close(writer);
        QVERIFY(interpreter.waitForFinished(10000));

        QCOMPARE(readFile(temp.filePath("o1")), QByteArray("piped"));
        QVERIFY(!QFileInfo::exists(temp.filePath("o2")));
        QVERIFY(!QFileInfo::exists(temp.filePath("o3")));
    }

    void keywordsIgnoreCaseAndExitEndsTheRun()
    {
        QTemporaryDir temp;
        QVERIFY(writeFile(temp.filePath("a"), "A"));
        const QByteArray folder = QFile::encodeName(temp.path());
        QVERIFY(writeFile(temp.filePath("s.bat"), "@ECHO OFF\ncOpY /b \"" + folder + "/a\" \"" + folder
                                                       + "/o\"\r\nEcho 100%% sure\r\nCLS\r\nEXIT\r\necho never\r\n"));
        const QByteArray printed = runScript(temp.filePath("s.bat"));
        QCOMPARE(readFile(temp.filePath("o")), QByteArray("A"));
        QVERIFY2(printed.contains("100% sure\n"), printed.constData());
        QVERIFY(!printed.contains("never"));
    }
};

QTEST_GUILESS_MAIN(ScriptInterpreterTest)
#include "script_interpreter_test.moc"

#include "join/join_script.h"
#include "join_test_files.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs a script to its end; returns what the interpreter printed.
QByteArray runScript(const QString &scriptPath)
{
    QProcess interpreter;
    interpreter.start(QStringLiteral(QUILLARY_SCRIPT_INTERPRETER), {scriptPath});
    if (!interpreter.waitForFinished(30000)) {
        interpreter.kill();
        return "<timed out>";
    }
    return interpreter.readAllStandardOutput();
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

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
        QStringList files{QString()};
        for (int i = 0; i < 3; ++i) {
            files << temp.filePath(names[i]);
            QVERIFY(writeFile(files.last(), QList<QByteArray>{first, second, third}[i]));
        }
        QVERIFY(writeFile(temp.filePath("sep%%.txt"), insert));
        const QString output = temp.filePath("out 5%.txt");
        QVERIFY(writeFile(output, randomBytes(5 * 1024 * 1024, 9)));
        QVERIFY(QDir(temp.path()).mkdir("qly.tmp"));
        const QString script = temp.filePath("TempFile.bat");
        QVERIFY(writeFile(script, JoinScriptBytes({files, output, temp.filePath("sep%%.txt"), temp.filePath("qly.tmp")})));

        const QByteArray printed = runScript(script);

        QVERIFY2(readFile(output) == first + insert + second + insert + third, printed.constData());
        QVERIFY(!QFileInfo::exists(temp.filePath("qly.tmp")));
        QVERIFY(printed.contains("Joined Succesfully!"));
        QVERIFY(!printed.contains("Copy /b")); // "@echo off" keeps the commands quiet
    }

    // Appending must not read or rewrite what the output already holds: a sparse output keeps
    // its hole, which any rewrite would fill.
    void appendNeverRewrites()
    {
        QTemporaryDir temp;
        const QString output = temp.filePath("out");
        const qint64 hole = qint64(256) << 20;
        QFile sparse(output);
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(hole));
        sparse.close();
        QVERIFY(writeFile(temp.filePath("x"), "tail"));
        QVERIFY(writeFile(temp.filePath("s.bat"),
                          QFile::encodeName(QStringLiteral("COPY /B \"%1\"+\"%2\" \"%1\"\r\n").arg(output, temp.filePath("x")))));

        runScript(temp.filePath("s.bat"));

        QCOMPARE(QFileInfo(output).size(), hole + 4);
        const int fd = ::open(QFile::encodeName(output).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        const off_t firstData = ::lseek(fd, 0, SEEK_DATA);
        char tail[4] = {};
        QCOMPARE(::pread(fd, tail, 4, hole), ssize_t(4));
        ::close(fd);
        QVERIFY2(firstData >= hole - 4096, "the part before the appended bytes was written again");
        QCOMPARE(QByteArray(tail, 4), QByteArray("tail"));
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

        const QByteArray printed = runScript(temp.filePath("s.bat"));

        QVERIFY2(printed.contains("'frobnicate' is not recognized"), printed.constData());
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

    // The interpreter reads the script afresh before each line: deleting it while a copy runs
    // ends the run after that copy. The copy reads a pipe, so the test decides when it ends.
    void deletedScriptStopsTheRun()
    {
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
        QVERIFY(QFile::remove(script));
        QCOMPARE(::write(writer, "piped", 5), ssize_t(5));
        ::close(writer);
        QVERIFY(interpreter.waitForFinished(10000));

        QCOMPARE(readFile(temp.filePath("o1")), QByteArray("piped"));
        QVERIFY(!QFileInfo::exists(temp.filePath("o2")));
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

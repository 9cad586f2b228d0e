#include "join_test_files.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

namespace {

// Gone, or a zombie that nobody has reaped yet: either way it no longer runs.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    const qsizetype afterName = fields.lastIndexOf(')');
    return afterName >= 0 && fields.mid(afterName + 2, 1) == "Z";
}

} // namespace

class ChildProcessTest : public QObject {
    Q_OBJECT
private slots:
    // A program killed outright (kill -9) in the middle of a join takes its interpreter with it:
    // the interpreter, blocked on a source that never comes, must not copy on later.
    void interpreterDiesWithTheProgram()
    {
        QTemporaryDir folder;
        const QString fifo = folder.filePath("slow source");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString script = folder.filePath("TempFile.bat");
        QVERIFY(writeFile(script, "@copy /b \"" + QFile::encodeName(fifo) + "\" \""
                                      + QFile::encodeName(folder.filePath("out.txt")) + "\"\r\n"));
        QProcess program;
        program.start(QStringLiteral(CHILD_STARTER), {QStringLiteral(QUILLARY_SCRIPT_INTERPRETER), script});
        QVERIFY(program.waitForReadyRead(10000));
        const qint64 interpreter = program.readLine().trimmed().toLongLong();
        QVERIFY(interpreter > 0);
        QVERIFY(!processEnded(interpreter));

        ::kill(pid_t(program.processId()), SIGKILL);
        QVERIFY(program.waitForFinished(10000));

        QTRY_VERIFY_WITH_TIMEOUT(processEnded(interpreter), 5000);
    }
};

QTEST_GUILESS_MAIN(ChildProcessTest)
#include "child_process_test.moc"

#include "platform/join_folder.h"
#include "join_test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class JoinFolderTest : public QObject {
    Q_OBJECT
private slots:
    // Each join gets a new private folder; a second one never shares it.
    void newPrivateFolderEachTime()
    {
        QTemporaryDir parent;
        QString error;
        const JoinFolder first = JoinFolder::create(parent.path(), &error);
        const JoinFolder second = JoinFolder::create(parent.path(), &error);
        QVERIFY2(!first.isNull() && !second.isNull(), qPrintable(error));
        QVERIFY(first.path() != second.path());
        QCOMPARE(QFileInfo(first.path()).dir().path(), parent.path());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(first.path()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        QVERIFY(JoinFolder::create(parent.filePath("missing"), &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    // A folder whose owner has gone is removed by the next join, without following the links it
    // holds; one that a live process (here another program) holds stays, and so does one of
    // this process.
    void abandonedFoldersGoLiveOnesStay()
    {
        QTemporaryDir parent;
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath("keep.txt"), "keep"));
        QString error;
        JoinFolder abandoned = JoinFolder::create(parent.path(), &error);
        const QString abandonedPath = abandoned.path();
        QVERIFY(QDir(abandonedPath).mkpath("qly.tmp.files"));
        QVERIFY(writeFile(abandonedPath + "/qly.tmp.files/00001.qly", "copy"));
        QVERIFY(QFile::link(outside.path(), abandonedPath + "/qly.tmp.files/outside"));
        abandoned = JoinFolder(); // its lock goes with the last copy, as with a dead program

        const QString heldElsewhere = parent.filePath("join-other");
        QVERIFY(QDir().mkdir(heldElsewhere));
        QProcess holder;
        holder.start("flock", {heldElsewhere, "sleep", "30"});
        QVERIFY(holder.waitForStarted());
        // flock takes the lock just after it starts; wait until the lock is seen from here.
        QTRY_VERIFY(QProcess::execute("flock", {"-n", heldElsewhere, "true"}) == 1);
        const JoinFolder live = JoinFolder::create(parent.path(), &error);

        const JoinFolder next = JoinFolder::create(parent.path(), &error);

        QVERIFY(!QFileInfo::exists(abandonedPath));
        QCOMPARE(readFile(outside.filePath("keep.txt")), QByteArray("keep"));
        QVERIFY(QFileInfo(heldElsewhere).isDir());
        QVERIFY(QFileInfo(live.path()).isDir());
        QVERIFY(QFileInfo(next.path()).isDir());
        holder.kill();
        holder.waitForFinished();
    }

    // Only the entries named go, never through a link; something else inside keeps the folder.
    void removesOnlyTheNamedEntries()
    {
        QTemporaryDir parent;
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath("target"), "target"));
        QString error;
        const JoinFolder folder = JoinFolder::create(parent.path(), &error);
        QVERIFY(writeFile(folder.path() + "/TempFile.bat", "script"));
        QVERIFY(QDir(folder.path()).mkdir("qly.tmp"));
        QVERIFY(QFile::link(outside.filePath("target"), folder.path() + "/link"));

        folder.removeEntries({"TempFile.bat", "qly.tmp", "link"});
        QVERIFY(!QFileInfo::exists(folder.path()));
        QCOMPARE(readFile(outside.filePath("target")), QByteArray("target"));

        const JoinFolder other = JoinFolder::create(parent.path(), &error);
        QVERIFY(writeFile(other.path() + "/planted", "x"));
        other.removeEntries({"TempFile.bat"});
        QCOMPARE(readFile(other.path() + "/planted"), QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(JoinFolderTest)
#include "join_folder_test.moc"

#include "platform/io_priority.h"
#include "platform/office/office_pipe.h"
#include "platform/owned_folder.h"
#include "platform/private_folder.h"
#include "scripted_platform.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A user id no file of this test's user has: the other local user.
constexpr uid_t otherUser = 65534;
// The kernel's class of I/O priority for work that waits for an idle disk.
constexpr int idleIoClass = 3;

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

bool giveToOtherUser(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), otherUser, otherUser) == 0;
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A socket listening at the path while it lives.
class Listener {
public:
    explicit Listener(const QByteArray &path) : m_path(path), m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        m_listening = ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(m_fd, 4) == 0;
    }
    ~Listener()
    {
        ::close(m_fd);
        ::unlink(m_path.constData());
    }
    bool listening() const { return m_listening; }

private:
    QByteArray m_path;
    int m_fd;
    bool m_listening = false;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

constexpr auto kept = OwnedFolder::Lifetime::KeptUntilRemoved;

QByteArray pipePath(const QString &name)
{
    return "/tmp/OSL_PIPE_" + QByteArray::number(::getuid()) + '_' + name.toLatin1();
}

// Makes folder and has another program hold it locked (flock), as a live join holds its
// folder; flock takes the lock just after it starts, so this waits until the lock is seen.
void holdInAnotherProgram(const QString &folder, QProcess &holder)
{
    QVERIFY(QDir().mkdir(folder));
    holder.start("flock", {folder, "sleep", "30"});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY(QProcess::execute("flock", {"-n", folder, "true"}) == 1);
}

} // namespace

class PrivateFoldersTest : public QObject {
    Q_OBJECT
private slots:
    // The private folder goes only where nobody else can write: the cache folder when it is
    // safe, else the runtime folder; with neither, no folder and the reasons.
    void privateFolderOnlyWhereNoOtherUserCanWrite_data()
    {
        QTest::addColumn<QString>("cacheFault");
        QTest::addColumn<bool>("runtimeSet");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cache usable") << "" << true << "cache" << "";
        QTest::newRow("cache writable by others") << "others write" << true << "runtime" << "";
        QTest::newRow("neither") << "others write" << false << ""
                                 << "\"%1\" can be written by other users; no runtime folder is set";
        QTest::newRow("cache under a file") << "under a file" << false << ""
                                            << "\"%1\": Not a directory; no runtime folder is set";
        QTest::newRow("our folder is a link") << "link" << false << ""
                                              << "\"%1/quillary\" is not a folder; no runtime folder is set";
        QTest::newRow("cache of another user") << "other user" << false << ""
                                               << "\"%1\" belongs to another user; no runtime folder is set";
    }
    void privateFolderOnlyWhereNoOtherUserCanWrite()
    {
        QFETCH(QString, cacheFault);
        QFETCH(bool, runtimeSet);
        QFETCH(QString, chosen);
        QFETCH(QString, reason);
        if (cacheFault == "other user" && !runningAsRoot())
            QSKIP("A folder of another user can only be made here by root.");
        QTemporaryDir temp;
        QString cache = temp.filePath("cache");
        const QString runtime = temp.filePath("runtime");
        QVERIFY(QDir().mkdir(cache) && QDir().mkdir(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(cache).constData(), cacheFault == "others write" ? 0777 : 0700) == 0);
        if (cacheFault == "under a file") {
            QFile file(temp.filePath("file"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            cache = temp.filePath("file/cache");
        }
        if (cacheFault == "link")
            QVERIFY(QFile::link(runtime, cache + "/quillary"));
        if (cacheFault == "other user")
            QVERIFY(giveToOtherUser(cache));

        QString why;
        const QString folder = UserPrivateFolder(cache, runtimeSet ? runtime : QString(), &why);

        if (chosen.isEmpty()) {
            QCOMPARE(folder, QString());
            QCOMPARE(why, reason.arg(cacheFault == "under a file" ? temp.filePath("file/cache") : cache));
        } else {
            QCOMPARE(folder, (chosen == "cache" ? cache : runtime) + "/quillary");
            QCOMPARE(modeOf(folder), mode_t(0700));
        }
        QVERIFY(!QFileInfo::exists(runtime + "/quillary") || chosen == "runtime");
    }

    // Each owner gets a new folder of mode 0700 in the parent; a second one never shares it.
    // Without a parent (no private folder) no folder is made anywhere, the shared temporary
    // folder least of all, and the reason is kept for the message.
    void newFolderEachTime()
    {
        QTemporaryDir parent;
        QString error;
        const OwnedFolder first = OwnedFolder::create(parent.path(), "join", kept, &error);
        const OwnedFolder second = OwnedFolder::create(parent.path(), "join", kept, &error);
        QVERIFY2(!first.isNull() && !second.isNull(), qPrintable(error));
        QVERIFY(first.path() != second.path());
        QCOMPARE(QFileInfo(first.path()).dir().path(), parent.path());
        QVERIFY(QFileInfo(first.path()).fileName().startsWith("join-"));
        QCOMPARE(modeOf(first.path()), mode_t(0700));
        QVERIFY(OwnedFolder::create(parent.filePath("missing"), "join", kept, &error).isNull());
        QVERIFY(!error.isEmpty());

        ScriptedPlatform platform;
        platform.tempFolderProblem = "no cache folder is set; no runtime folder is set";
        QVERIFY(OwnedFolder::createPrivate("private-folders-test", OwnedFolder::Lifetime::RemovedWithLastCopy, &error)
                    .isNull());
        QCOMPARE(error, platform.tempFolderProblem);
        QCOMPARE(QDir::temp().entryList({"private-folders-test-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // Work started in the background, and the programs it starts, keep off the disk while others
    // want it; the thread has its priority back afterwards.
    void backgroundWorkHasTheLowestDiskPriority()
    {
        const auto ioClass = [](pid_t pid) { return int(::syscall(SYS_ioprio_get, 1, int(pid))) >> 13; };
        const int before = ioClass(0);
        QVERIFY(before >= 0);
        QVERIFY(before != idleIoClass);
        {
            const BackgroundIoPriority lowered;
            QCOMPARE(ioClass(0), idleIoClass);
            QProcess child;
            child.start("sleep", {"10"});
            QVERIFY(child.waitForStarted());
            QCOMPARE(ioClass(pid_t(child.processId())), idleIoClass);
            child.kill();
            child.waitForFinished();
        }
        QCOMPARE(ioClass(0), before);
    }

    // Kept slots: each live holder has its own, a released one is taken again with what it holds,
    // and one that is a link, that others may enter or that is another user's is never taken.
    // Every free slot is shown for clearing; emptying a slot keeps the folder and its lock.
    void keptSlotsAreNeverShared()
    {
        QTemporaryDir parent;
        QTemporaryDir outside;
        ScriptedPlatform platform;
        platform.tempFolder = parent.path();
        QString error;
        QVERIFY(QFile::link(outside.path(), parent.filePath("slot-1")));
        QVERIFY(QDir(parent.path()).mkdir("slot-2"));
        QVERIFY(QFile::setPermissions(parent.filePath("slot-2"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                      | QFile::ReadOther | QFile::ExeOther));
        if (runningAsRoot()) {
            QVERIFY(QDir(parent.path()).mkdir("slot-3"));
            QVERIFY(QFile::setPermissions(parent.filePath("slot-3"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(giveToOtherUser(parent.filePath("slot-3")));
        }
        const QString firstFree = parent.filePath(runningAsRoot() ? "slot-4" : "slot-3");
        const QString secondFree = parent.filePath(runningAsRoot() ? "slot-5" : "slot-4");
        QStringList shown;
        const auto show = [&shown](const QString &folder) { shown << folder; };

        OwnedFolder first = OwnedFolder::claimSlot("slot", 8, &error, show);
        QCOMPARE(first.path(), firstFree);
        QCOMPARE(shown, QStringList{firstFree});
        QCOMPARE(modeOf(first.path()), mode_t(0700));
        QVERIFY(writeFile(first.filePath("kept"), "kept"));
        const OwnedFolder second = OwnedFolder::claimSlot("slot", 8, &error);
        QCOMPARE(second.path(), secondFree);
        QVERIFY(OwnedFolder::claimSlot("slot", 1, &error).isNull());
        QVERIFY(!error.isEmpty());

        first = OwnedFolder();
        QVERIFY(QFileInfo::exists(firstFree + "/kept"));
        shown.clear();
        const OwnedFolder again = OwnedFolder::claimSlot("slot", 8, &error, show);
        QCOMPARE(again.path(), firstFree);
        QCOMPARE(readFile(again.filePath("kept")), QByteArray("kept"));
        QCOMPARE(shown, QStringList{firstFree});
        QVERIFY(QFile::link(outside.path(), again.filePath("link")));
        QVERIFY(writeFile(outside.filePath("outside.txt"), "outside"));
        again.removeContents();
        QCOMPARE(QDir(again.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(readFile(outside.filePath("outside.txt")), QByteArray("outside"));
        QVERIFY(QFileInfo(parent.filePath("slot-1")).isSymLink());
        QCOMPARE(modeOf(parent.filePath("slot-2")), mode_t(0705));
    }

    // A folder whose owner has gone is removed by the next creation of its kind, after its
    // leftovers were cleared, without following the links it holds; one that a live process
    // (here another program) holds stays, and so does one of this process, one of another kind,
    // one that is a link and one of another user.
    void abandonedFoldersGoLiveOnesStay()
    {
        QTemporaryDir parent;
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath("keep.txt"), "keep"));
        QVERIFY(QDir(outside.path()).mkdir("kept"));
        QString error;
        const OwnedFolder live = OwnedFolder::create(parent.path(), "word-join", kept, &error);
        OwnedFolder abandoned = OwnedFolder::create(parent.path(), "word-join", kept, &error);
        const QString abandonedPath = abandoned.path();
        QVERIFY(QDir(abandonedPath).mkpath("qly.tmp.files"));
        QVERIFY(writeFile(abandonedPath + "/qly.tmp.files/00001.qly", "copy"));
        QVERIFY(QFile::link(outside.path(), abandonedPath + "/qly.tmp.files/outside"));
        abandoned = OwnedFolder(); // its lock goes with the last copy, as with a dead program
        QVERIFY(QDir(parent.path()).mkdir("word-join-Stale1"));
        QVERIFY(QDir(parent.path()).mkdir("office-Stale1"));
        QVERIFY(QFile::link(outside.filePath("kept"), parent.filePath("word-join-Linked")));
        if (runningAsRoot()) {
            QVERIFY(QDir(parent.path()).mkdir("word-join-Other1"));
            QVERIFY(giveToOtherUser(parent.filePath("word-join-Other1")));
        }

        const QString heldElsewhere = parent.filePath("word-join-Other2");
        QProcess holder;
        holdInAnotherProgram(heldElsewhere, holder);
        if (QTest::currentTestFailed())
            return;
        QStringList shown;

        const OwnedFolder next = OwnedFolder::create(parent.path(), "word-join", kept, &error,
                                                     [&](const QString &folder) { shown << folder; });

        QStringList abandonedOnes{abandonedPath, parent.filePath("word-join-Stale1")};
        abandonedOnes.sort();
        shown.sort();
        QCOMPARE(shown, abandonedOnes);
        QVERIFY(!QFileInfo::exists(abandonedPath));
        QVERIFY(!QFileInfo::exists(parent.filePath("word-join-Stale1")));
        QCOMPARE(readFile(outside.filePath("keep.txt")), QByteArray("keep"));
        QVERIFY(QFileInfo(outside.filePath("kept")).isDir());
        QVERIFY(QFileInfo(parent.filePath("word-join-Linked")).isSymLink());
        QCOMPARE(QFileInfo::exists(parent.filePath("word-join-Other1")), runningAsRoot());
        QVERIFY(QFileInfo(parent.filePath("office-Stale1")).isDir());
        QVERIFY(QFileInfo(heldElsewhere).isDir());
        QVERIFY(QFileInfo(live.path()).isDir());
        QVERIFY(QFileInfo(next.path()).isDir());
        holder.kill();
        holder.waitForFinished();
    }

    // The partial output a killed join recorded in its folder goes with the folder.
    void abandonedJoinTakesItsPartialOutput()
    {
        QTemporaryDir parent;
        QTemporaryDir output;
        QString error;
        OwnedFolder abandoned = OwnedFolder::create(parent.path(), "join", kept, &error);
        const QString partialName = ".quillary-0123456789abcdef.tmp";
        QVERIFY(writeFile(output.filePath(partialName), "part"));
        struct stat folder {};
        QCOMPARE(::stat(QFile::encodeName(output.path()).constData(), &folder), 0);
        QVERIFY(writeFile(abandoned.filePath(OwnedFolder::partialOutputRecordName),
                          QByteArray::number(qulonglong(folder.st_dev)) + ' ' + QByteArray::number(qulonglong(folder.st_ino))
                              + '\n' + partialName.toLatin1() + '\n' + QFile::encodeName(output.path())));
        abandoned = OwnedFolder();

        const OwnedFolder next = OwnedFolder::create(parent.path(), "join", kept, &error, OwnedFolder::removePartialOutput);

        QVERIFY2(!next.isNull(), qPrintable(error));
        QVERIFY(!QFileInfo::exists(output.filePath(partialName)));
    }

    // The per-join profiles older versions made go once nobody holds them; the kept slots of the
    // longer prefix, a link and a folder a live program holds stay.
    void oldStyleFoldersGoKeptSlotsStay()
    {
        QTemporaryDir parent;
        QTemporaryDir outside;
        ScriptedPlatform platform;
        platform.tempFolder = parent.path();
        QString error;
        const OwnedFolder held = OwnedFolder::claimSlot("office-profile", 8, &error);
        QVERIFY(QDir(parent.path()).mkdir("office-profile-2"));
        QVERIFY(QDir(parent.path()).mkpath("office-Stale1/user"));
        QVERIFY(QFile::link(outside.path(), parent.filePath("office-Linked")));
        const QString heldElsewhere = parent.filePath("office-Held01");
        QProcess holder;
        holdInAnotherProgram(heldElsewhere, holder);
        if (QTest::currentTestFailed())
            return;
        QStringList shown;

        OwnedFolder::removeAbandonedPrivate("office", [&shown](const QString &folder) { shown << folder; });

        QCOMPARE(shown, QStringList{parent.filePath("office-Stale1")});
        QVERIFY(!QFileInfo::exists(parent.filePath("office-Stale1")));
        QCOMPARE(held.path(), parent.filePath("office-profile-1"));
        QVERIFY(QFileInfo(held.path()).isDir());
        QVERIFY(QFileInfo(parent.filePath("office-profile-2")).isDir());
        QVERIFY(QFileInfo(parent.filePath("office-Linked")).isSymLink());
        QVERIFY(QFileInfo(heldElsewhere).isDir());
        holder.kill();
        holder.waitForFinished();
    }

    // A folder that goes with its last copy takes all it holds, never through a link, and only
    // once no copy is left; one kept until removed loses only the entries named, and something
    // else inside keeps it.
    void removalTakesOnlyWhatIsOurs()
    {
        QTemporaryDir parent;
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath("target"), "target"));
        QString error;
        OwnedFolder whole = OwnedFolder::create(parent.path(), "office", OwnedFolder::Lifetime::RemovedWithLastCopy, &error);
        QVERIFY(QDir(whole.path()).mkpath("user/tmp"));
        QVERIFY(writeFile(whole.filePath("user/tmp/file"), "x"));
        QVERIFY(QFile::link(outside.path(), whole.filePath("user/outside")));
        const QString wholePath = whole.path();
        OwnedFolder copy = whole;
        whole = OwnedFolder();
        QVERIFY(QFileInfo(wholePath).isDir());
        copy = OwnedFolder();
        QVERIFY(!QFileInfo::exists(wholePath));
        QCOMPARE(readFile(outside.filePath("target")), QByteArray("target"));

        const OwnedFolder folder = OwnedFolder::create(parent.path(), "join", kept, &error);
        QVERIFY(writeFile(folder.path() + "/TempFile.bat", "script"));
        QVERIFY(QDir(folder.path()).mkdir("qly.tmp"));
        QVERIFY(QFile::link(outside.filePath("target"), folder.path() + "/link"));

        folder.removeEntries({"TempFile.bat", "qly.tmp", "link"});
        QVERIFY(!QFileInfo::exists(folder.path()));
        QCOMPARE(readFile(outside.filePath("target")), QByteArray("target"));

        const OwnedFolder other = OwnedFolder::create(parent.path(), "join", kept, &error);
        QVERIFY(writeFile(other.path() + "/planted", "x"));
        other.removeEntries({"TempFile.bat"});
        QCOMPARE(readFile(other.path() + "/planted"), QByteArray("x"));
    }

    // The office's pipe counts only when it is a socket of this user that the office's own
    // process group listens on; anything else at its name is reported, never spoken to further.
    void officePipeMustBeTheOfficesOwn()
    {
        const QString name = OfficePipe::newName();
        QVERIFY(name != OfficePipe::newName());
        QCOMPARE(int(OfficePipe::check(name, ::getpgrp()).state), int(OfficePipe::State::Missing));
        {
            Listener ours(pipePath(name));
            QVERIFY(ours.listening());
            QCOMPARE(int(OfficePipe::check(name, ::getpgrp()).state), int(OfficePipe::State::Ours));
            const OfficePipe::Check foreign = OfficePipe::check(name, ::getpgrp() + 1);
            QCOMPARE(int(foreign.state), int(OfficePipe::State::Foreign));
            QVERIFY2(foreign.problem.contains("is held by another program"), qPrintable(foreign.problem));
            if (runningAsRoot()) {
                QVERIFY(giveToOtherUser(QFile::decodeName(pipePath(name))));
                const OfficePipe::Check otherUsers = OfficePipe::check(name, ::getpgrp());
                QCOMPARE(int(otherUsers.state), int(OfficePipe::State::Foreign));
                QVERIFY(otherUsers.problem.contains("was not made by this user's LibreOffice Writer"));
            }
        }
        QVERIFY(!QFileInfo::exists(QFile::decodeName(pipePath(name))));
    }

    // Removing what an office left takes its sockets only: a file at such a name, a name of
    // another kind and a socket of another user stay.
    void removesOnlyOwnOfficeSockets()
    {
        const QString socketName = OfficePipe::newName();
        const QString fileName = OfficePipe::newName();
        const QByteArray socketPath = pipePath(socketName);
        const QByteArray filePath = pipePath(fileName);
        const Listener listener(socketPath);
        QVERIFY(listener.listening());
        QFile file(QFile::decodeName(filePath));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString entry = "OSL_PIPE_" + QString::number(::getuid()) + '_';

        OfficePipe::removeSockets({entry + socketName, entry + fileName, "../" + entry + socketName, socketName});

        QVERIFY(!QFileInfo::exists(QFile::decodeName(socketPath)));
        QVERIFY(QFileInfo::exists(file.fileName()));
        QVERIFY(file.remove());
    }
};

QTEST_GUILESS_MAIN(PrivateFoldersTest)
#include "private_folders_test.moc"

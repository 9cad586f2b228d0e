#include "platform/office_pipe.h"
#include "platform/owned_temp_folder.h"
#include "platform/private_folder.h"
#include "scripted_platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A user id no file of this test's user has: the other local user.
constexpr uid_t otherUser = 65534;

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

QByteArray pipePath(const QString &name)
{
    return "/tmp/OSL_PIPE_" + QByteArray::number(::getuid()) + '_' + name.toLatin1();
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

    // Without a private folder a WORD join's folder is not made anywhere, the shared temporary
    // folder least of all, and the reason is kept for the message.
    void noFolderWithoutAPrivateFolder()
    {
        ScriptedPlatform platform;
        platform.tempFolderProblem = "no cache folder is set; no runtime folder is set";
        const OwnedTempFolder folder(QStringLiteral("private-folders-test"));
        QVERIFY(!folder.isValid());
        QCOMPARE(folder.error(), platform.tempFolderProblem);
        QCOMPARE(QDir::temp().entryList({"private-folders-test-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // The clean-up after killed joins takes only abandoned folders of this user, and never
    // through a link.
    void cleanUpTakesOnlyOwnAbandonedFolders()
    {
        QTemporaryDir temp;
        QTemporaryDir outside;
        ScriptedPlatform platform;
        platform.tempFolder = temp.path();
        QVERIFY(QDir(outside.path()).mkdir("kept"));
        QVERIFY(QFile::link(outside.filePath("kept"), temp.filePath("word-join-Linked")));
        QVERIFY(QDir(temp.path()).mkdir("word-join-Stale1"));
        QVERIFY(QFile(temp.filePath("word-join-Stale1/owner")).open(QIODevice::WriteOnly));
        if (runningAsRoot()) {
            QVERIFY(QDir(temp.path()).mkdir("word-join-Other1"));
            QVERIFY(QFile(temp.filePath("word-join-Other1/owner")).open(QIODevice::WriteOnly));
            QVERIFY(giveToOtherUser(temp.filePath("word-join-Other1")));
        }
        QStringList shown;

        OwnedTempFolder::removeAbandoned("word-join", [&](const QString &folder) { shown << folder; });

        QCOMPARE(shown, QStringList{temp.filePath("word-join-Stale1")});
        QVERIFY(!QFileInfo::exists(temp.filePath("word-join-Stale1")));
        QVERIFY(QFileInfo(outside.filePath("kept")).isDir());
        QVERIFY(QFileInfo(temp.filePath("word-join-Linked")).isSymLink());
        QCOMPARE(QFileInfo::exists(temp.filePath("word-join-Other1")), runningAsRoot());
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

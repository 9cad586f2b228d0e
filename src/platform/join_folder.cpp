/*
 * Makes a private folder for each join and removes those whose program has died, using flock to
 * tell the two apart. create() holds an exclusive lock on the parent throughout its work. Under
 * that lock it first sweeps the parent for old join folders whose lock it can take, then makes a
 * new folder with mkdtemp and locks it. The new folder's descriptor lives in a Lock shared by
 * every copy of the JoinFolder, so the folder stays marked alive until the last copy goes.
 */
#include "platform/join_folder.h"

#include "platform/files/new_output.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only entries whose names start with this are swept, and every folder mkdtemp makes here starts
// with it.
const QByteArray namePrefix = "join-";

int openFolder(const QByteArray &path)
{
    // A link or a non-folder at path makes the open fail instead of reaching what it points to.
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Holds an exclusive lock on the parent while it lives, so that no join removes a folder that
// another has made but not locked yet.
class ParentLock {
public:
    explicit ParentLock(const QByteArray &parent) : m_fd(openFolder(parent))
    {
        // When flock fails the descriptor is closed and set to -1, so held() reports false and
        // create() gives up.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ParentLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ParentLock(const ParentLock &) = delete;
    ParentLock &operator=(const ParentLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Returning 0 keeps the walk going past entries that cannot be removed.
int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    ::remove(path);
    return 0;
}

// Removes every join folder whose lock nobody holds: its program has died.
void removeAbandoned(const QByteArray &parent)
{
    DIR *folder = ::opendir(parent.constData());
    if (!folder)
        return;
    while (const dirent *entry = ::readdir(folder)) {
        if (std::strncmp(entry->d_name, namePrefix.constData(), size_t(namePrefix.size())) != 0)
            continue;
        const QByteArray path = parent + '/' + entry->d_name;
        const int fd = openFolder(path);
        if (fd < 0)
            continue;
        struct stat info {};
        // The non-blocking lock succeeds only when no live owner holds it; folders of other users
        // are skipped.
        if (::fstat(fd, &info) == 0 && info.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The record is read here, while it still exists; the walk below removes it.
            NewOutput::removeRecordedLeftover(
                (path + '/' + QFile::encodeName(JoinFolder::partialOutputRecordName)).toStdString());
            ::nftw(path.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
        }
        ::close(fd);
    }
    ::closedir(folder);
}

} // namespace

const QString JoinFolder::partialOutputRecordName = QStringLiteral("partial-output");

struct JoinFolder::Lock {
    explicit Lock(int fd) : fd(fd) {}
    // Closing the descriptor releases the flock, once the last JoinFolder copy drops it.
    ~Lock() { ::close(fd); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    const int fd;
};

JoinFolder JoinFolder::create(const QString &parent, QString *error)
{
    const QByteArray nativeParent = QFile::encodeName(parent);
    // The message takes its reason from errno as it stands when called.
    const auto failed = [error](const QString &what) {
        if (error)
            *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return JoinFolder();
    };
    if (parent.isEmpty()) {
        errno = ENOENT;
        return failed(QStringLiteral("no private folder"));
    }
    // Held until create() returns, so no sweep by another join sees the new folder before it is
    // locked.
    const ParentLock parentLock(nativeParent);
    if (!parentLock.held())
        return failed(QStringLiteral("\"%1\" cannot be opened").arg(parent));
    removeAbandoned(nativeParent);

    QByteArray name = nativeParent + '/' + namePrefix + "XXXXXX";
    if (!::mkdtemp(name.data()))
        return failed(QStringLiteral("no folder can be made in \"%1\"").arg(parent));
    const int fd = openFolder(name);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close() and rmdir() may change errno, so the lock's failure reason is kept for the
        // message.
        const int reason = errno;
        if (fd >= 0)
            ::close(fd);
        ::rmdir(name.constData());
        errno = reason;
        return failed(QStringLiteral("\"%1\" cannot be locked").arg(QFile::decodeName(name)));
    }
    JoinFolder folder;
    folder.m_path = QFile::decodeName(name);
    folder.m_lock = std::make_shared<Lock>(fd);
    return folder;
}

JoinFolder JoinFolder::at(const QString &path)
{
    // m_lock stays empty: nothing is locked.
    JoinFolder folder;
    folder.m_path = path;
    return folder;
}

void JoinFolder::removeEntries(const QStringList &names) const
{
    if (isNull())
        return;
    const QByteArray folder = QFile::encodeName(m_path);
    for (const QString &name : names) {
        const QByteArray path = folder + '/' + QFile::encodeName(name);
        // rmdir only succeeds on an empty folder; the final rmdir fails if anything unnamed
        // remains.
        if (::unlink(path.constData()) != 0 && (errno == EISDIR || errno == EPERM))
            ::rmdir(path.constData());
    }
    ::rmdir(folder.constData());
}

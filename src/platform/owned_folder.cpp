#include "platform/owned_folder.h"

#include "platform/private_folder.h"

#include "platform/files/new_output.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openFolder(const QByteArray &path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Holds an exclusive lock on the parent while it lives. Creation and clean-up both run under it,
// so no clean-up ever sees a folder that is made but not locked yet.
class ParentLock {
public:
    explicit ParentLock(const QByteArray &parent) : m_fd(openFolder(parent))
    {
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

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    ::remove(path);
    return 0;
}

// Removes the folder with all it holds, never following a link nor entering another file system.
void removeWhole(const QByteArray &path)
{
    ::nftw(path.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

// Removes what the folder holds, leaving the folder itself.
void removeInside(const QByteArray &path)
{
    DIR *folder = ::opendir(path.constData());
    if (!folder)
        return;
    while (const dirent *entry = ::readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            removeWhole(path + '/' + entry->d_name);
    ::closedir(folder);
}

// Opens the slot folder at path, made when missing if make is set, if it is a folder of the user's that nobody
// else can enter and no live process holds; -1 otherwise. The descriptor holds its lock.
int openFreeSlot(const QByteArray &path, bool make)
{
    if (make && ::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = openFolder(path);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid() || (info.st_mode & 077) != 0
        || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The suffix mkdtemp puts after the prefix.
constexpr size_t madeNameSuffix = 6;

// Whether create() could have made the name: the prefix and a suffix of letters and digits, so
// that no kept "<prefix>-name-N" slot is ever taken for one.
bool madeWithPrefix(const char *name, const QByteArray &prefix)
{
    if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0)
        return false;
    const char *suffix = name + prefix.size();
    if (std::strlen(suffix) != madeNameSuffix)
        return false;
    return std::all_of(suffix, suffix + madeNameSuffix, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Removes every folder of the prefix that is the user's and whose lock nobody holds: its owner
// has ended.
void removeAbandoned(const QByteArray &parent, const QByteArray &prefix,
                     const OwnedFolder::LeftoverCleaner &clearLeftovers)
{
    DIR *folder = ::opendir(parent.constData());
    if (!folder)
        return;
    while (const dirent *entry = ::readdir(folder)) {
        if (!madeWithPrefix(entry->d_name, prefix))
            continue;
        const QByteArray path = parent + '/' + entry->d_name;
        const int fd = openFolder(path);
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (clearLeftovers)
                clearLeftovers(QFile::decodeName(path));
            removeWhole(path);
        }
        ::close(fd);
    }
    ::closedir(folder);
}

} // namespace

const QString OwnedFolder::partialOutputRecordName = QStringLiteral("partial-output");

struct OwnedFolder::Lock {
    Lock(int fd, QByteArray path, Lifetime lifetime) : fd(fd), path(std::move(path)), lifetime(lifetime) {}
    // The folder goes before its lock, so that no one finds it unlocked while it is still there.
    ~Lock()
    {
        if (lifetime == Lifetime::RemovedWithLastCopy)
            removeWhole(path);
        ::close(fd);
    }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    const int fd;
    const QByteArray path;
    const Lifetime lifetime;
};

OwnedFolder OwnedFolder::create(const QString &parent, const QString &prefix, Lifetime lifetime, QString *error,
                                const LeftoverCleaner &clearLeftovers)
{
    const QByteArray nativeParent = QFile::encodeName(parent);
    const auto failed = [error](const QString &what) {
        if (error)
            *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return OwnedFolder();
    };
    if (parent.isEmpty()) {
        errno = ENOENT;
        return failed(QStringLiteral("no private folder"));
    }
    const ParentLock parentLock(nativeParent);
    if (!parentLock.held())
        return failed(QStringLiteral("\"%1\" cannot be opened").arg(parent));
    const QByteArray namePrefix = QFile::encodeName(prefix) + '-';
    removeAbandoned(nativeParent, namePrefix, clearLeftovers);

    QByteArray name = nativeParent + '/' + namePrefix + "XXXXXX";
    if (!::mkdtemp(name.data()))
        return failed(QStringLiteral("no folder can be made in \"%1\"").arg(parent));
    const int fd = openFolder(name);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        if (fd >= 0)
            ::close(fd);
        ::rmdir(name.constData());
        errno = reason;
        return failed(QStringLiteral("\"%1\" cannot be locked").arg(QFile::decodeName(name)));
    }
    OwnedFolder folder;
    folder.m_path = QFile::decodeName(name);
    folder.m_lock = std::make_shared<Lock>(fd, name, lifetime);
    return folder;
}

OwnedFolder OwnedFolder::createPrivate(const QString &prefix, Lifetime lifetime, QString *error,
                                       const LeftoverCleaner &clearLeftovers)
{
    const QString parent = PrivateCacheFolder(error);
    if (parent.isEmpty())
        return {};
    return create(parent, prefix, lifetime, error, clearLeftovers);
}

void OwnedFolder::removeAbandonedPrivate(const QString &prefix, const LeftoverCleaner &clearLeftovers)
{
    const QString parent = PrivateCacheFolder(nullptr);
    if (parent.isEmpty())
        return;
    const QByteArray nativeParent = QFile::encodeName(parent);
    const ParentLock parentLock(nativeParent);
    if (parentLock.held())
        removeAbandoned(nativeParent, QFile::encodeName(prefix) + '-', clearLeftovers);
}

OwnedFolder OwnedFolder::claimSlot(const QString &prefix, int slotCount, QString *error,
                                   const LeftoverCleaner &clearLeftovers)
{
    const QString parent = PrivateCacheFolder(error);
    if (parent.isEmpty())
        return {};
    const QByteArray nativeParent = QFile::encodeName(parent);
    const ParentLock parentLock(nativeParent);
    if (!parentLock.held()) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be opened: %2").arg(parent, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    OwnedFolder claimed;
    for (int slot = 1; slot <= slotCount; ++slot) {
        const QByteArray path = nativeParent + '/' + QFile::encodeName(prefix) + '-' + QByteArray::number(slot);
        const int fd = openFreeSlot(path, claimed.isNull());
        if (fd < 0)
            continue;
        if (clearLeftovers)
            clearLeftovers(QFile::decodeName(path));
        if (!claimed.isNull()) {
            ::close(fd);
            continue;
        }
        claimed.m_path = QFile::decodeName(path);
        claimed.m_lock = std::make_shared<Lock>(fd, path, Lifetime::KeptUntilRemoved);
    }
    if (claimed.isNull() && error)
        *error = QStringLiteral("every \"%1-N\" folder in \"%2\" is in use or not the user's own").arg(prefix, parent);
    return claimed;
}

void OwnedFolder::removeContents() const
{
    if (!isNull())
        removeInside(QFile::encodeName(m_path));
}

OwnedFolder OwnedFolder::at(const QString &path)
{
    OwnedFolder folder;
    folder.m_path = path;
    return folder;
}

void OwnedFolder::removePartialOutput(const QString &folder)
{
    NewOutput::removeRecordedLeftover(
        QFile::encodeName(folder + QLatin1Char('/') + partialOutputRecordName).toStdString());
}

void OwnedFolder::removeEntries(const QStringList &names) const
{
    if (isNull())
        return;
    const QByteArray folder = QFile::encodeName(m_path);
    for (const QString &name : names) {
        const QByteArray path = folder + '/' + QFile::encodeName(name);
        if (::unlink(path.constData()) != 0 && (errno == EISDIR || errno == EPERM))
            ::rmdir(path.constData());
    }
    ::rmdir(folder.constData());
}

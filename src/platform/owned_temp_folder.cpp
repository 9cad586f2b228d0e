#include "platform/owned_temp_folder.h"

#include "platform/platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString ownerFileName = QStringLiteral("owner");
// A folder younger than this may be one whose owner has not taken its lock yet.
constexpr qint64 creationGraceSeconds = 60;

// Only ever the user's private folder: a folder others can write to would let them plant
// folders of this kind for the clean-up below to act on.
QString baseFolder(QString *whyNot = nullptr)
{
    return Platform::instance().privateTempFolder(whyNot);
}

// An open descriptor of the folder's owner file, locked; -1 when its owner still holds it.
int lockOwnerFile(const QString &folder, int extraFlags)
{
    const int descriptor = ::open(QFile::encodeName(folder + QLatin1Char('/') + ownerFileName).constData(),
                                  O_RDWR | O_CLOEXEC | O_NOFOLLOW | extraFlags, 0600);
    if (descriptor < 0)
        return -1;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Locks the folder for its removal when its owner has ended: true, with lock set to the held
// descriptor (or -1 for a folder whose owner ended before taking its lock).
bool takeAbandoned(const QFileInfo &folder, int &lock)
{
    lock = -1;
    if (!QFileInfo::exists(folder.filePath() + QLatin1Char('/') + ownerFileName))
        return folder.lastModified().secsTo(QDateTime::currentDateTime()) > creationGraceSeconds;
    lock = lockOwnerFile(folder.filePath(), 0);
    return lock >= 0;
}

} // namespace

OwnedTempFolder::OwnedTempFolder(const QString &prefix)
{
    const QString base = baseFolder(&m_error);
    if (base.isEmpty())
        return;
    m_folder = std::make_unique<QTemporaryDir>(base + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    if (m_folder->isValid())
        m_lock = lockOwnerFile(m_folder->path(), O_CREAT | O_EXCL);
    if (m_lock < 0)
        m_error = QStringLiteral("no folder can be made in \"%1\"").arg(base);
}

OwnedTempFolder::~OwnedTempFolder()
{
    // The folder goes first, so that no one finds it unlocked while it is still there.
    if (m_folder)
        m_folder->remove();
    if (m_lock >= 0)
        ::close(m_lock);
}

void OwnedTempFolder::removeAbandoned(const QString &prefix,
                                      const std::function<void(const QString &folder)> &beforeRemoval)
{
    const QString base = baseFolder();
    if (base.isEmpty())
        return;
    const QFileInfoList folders = QDir(base).entryInfoList({prefix + QStringLiteral("-??????")},
                                                           QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &folder : folders) {
        int lock = -1;
        if (folder.isSymLink() || folder.ownerId() != ::getuid() || !takeAbandoned(folder, lock))
            continue;
        if (beforeRemoval)
            beforeRemoval(folder.filePath());
        QDir(folder.filePath()).removeRecursively();
        if (lock >= 0)
            ::close(lock);
    }
}

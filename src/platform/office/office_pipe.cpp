/*
 * Finds, checks and removes the Unix sockets a private office listens on in the shared temporary
 * folders. Every name carries this user's prefix. check looks at the socket's owner, then connects
 * to learn the listening process and compares that process's group with the office's. socketsOf
 * starts from the same listener, collects the socket inodes among its open descriptors, and
 * matches them against the kernel's table of Unix sockets to recover their paths. removeSockets
 * unlinks only this user's sockets that carry the prefix.
 */
#include "platform/office/office_pipe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace OfficePipe {

namespace {

// Where the office makes its pipes, in the order it tries them.
const QByteArrayList pipeFolders{"/tmp", "/var/tmp"};

QByteArray namePrefix()
{
    // The real uid is part of every name, so pipes of other users never match the prefix.
    return "OSL_PIPE_" + QByteArray::number(::getuid()) + '_';
}

bool isOwnSocket(const QByteArray &path)
{
    struct stat info {};
    // lstat does not follow a link, so a symbolic link placed at the path fails the socket test.
    return ::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

// The process listening on the socket, asked through a connection of our own; -1 when none
// answers. Never waits: a listener that does not take the connection at once counts as none.
pid_t listenerOf(const QByteArray &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // sun_path needs room for a terminating zero, which the zeroed address supplies; a path that
    // leaves none counts as no listener.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    ucred peer {};
    socklen_t size = sizeof peer;
    // The socket is non-blocking, so a listener with a full backlog fails connect instead of
    // holding it.
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                          && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    ::close(fd);
    // A peer running as another user counts as no listener, even when one answered.
    return answered && peer.uid == ::getuid() ? peer.pid : -1;
}

QByteArray pathIn(const QByteArray &folder, const QString &name)
{
    return folder + '/' + namePrefix() + QFile::encodeName(name);
}

// The inodes of the sockets the process holds open.
QSet<QByteArray> socketInodes(pid_t pid)
{
    QSet<QByteArray> inodes;
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &entry : descriptors.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray target = QFile::encodeName(QFile::symLinkTarget(descriptors.filePath(entry)));
        const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
        // A socket descriptor links to a target such as "socket:[4711]": mid(8, 13 - 9) drops the
        // eight characters of "socket:[" and the closing bracket, leaving "4711".
        if (name.startsWith("socket:[") && name.endsWith(']'))
            inodes << name.mid(8, name.size() - 9);
    }
    return inodes;
}

} // namespace

QString newName()
{
    quint64 bits[2];
    QRandomGenerator::system()->fillRange(bits);
    // Each 64-bit value is padded to 16 hex digits, so every name ends in exactly 32 of them.
    return QStringLiteral("quillary-%1%2").arg(bits[0], 16, 16, QLatin1Char('0')).arg(bits[1], 16, 16, QLatin1Char('0'));
}

QStringList expectedSockets(const QString &name, const QString &profileUrl)
{
    QByteArray utf16;
    for (const QChar unit : profileUrl)
        utf16.append(char(unit.unicode() & 0xff)).append(char(unit.unicode() >> 8));
    QString hash;
    for (const char byte : QCryptographicHash::hash(utf16, QCryptographicHash::Md5))
        hash += QString::number(uchar(byte), 16);
    const QString prefix = QFile::decodeName(namePrefix());
    return {prefix + name, prefix + QStringLiteral("SingleOfficeIPC_") + hash};
}

Check check(const QString &name, pid_t officeGroup)
{
    for (const QByteArray &folder : pipeFolders) {
        const QByteArray path = pathIn(folder, name);
        struct stat info {};
        // Nothing at this path: the next folder is tried.
        if (::lstat(path.constData(), &info) != 0)
            continue;
        const QString shown = QFile::decodeName(path);
        if (!isOwnSocket(path))
            return {State::Foreign, QStringLiteral("\"%1\" was not made by this user's LibreOffice Writer.").arg(shown)};
        const pid_t listener = listenerOf(path);
        // Made but not listened on yet.
        if (listener < 0)
            return {};
        if (::getpgid(listener) != officeGroup)
            return {State::Foreign,
                    QStringLiteral("\"%1\" is held by another program (process %2).").arg(shown).arg(listener)};
        return {State::Ours, {}};
    }
    return {};
}

QStringList socketsOf(const QString &name, pid_t officeGroup)
{
    QStringList names;
    pid_t listener = -1;
    for (const QByteArray &folder : pipeFolders)
        if (listener < 0 && isOwnSocket(pathIn(folder, name)))
            listener = listenerOf(pathIn(folder, name));
    if (listener < 0 || ::getpgid(listener) != officeGroup)
        return names;
    const QSet<QByteArray> inodes = socketInodes(listener);
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return names;
    // "Num RefCount Protocol Flags Type St Inode Path", one socket a line. Read whole: the
    // file tells no size, so that reading up to its end finds nothing.
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Unbound sockets have no path field and fall below eight fields; the inode column is
        // compared as text with the inodes read from /proc.
        if (fields.size() < 8 || !inodes.contains(fields[6]))
            continue;
        const QByteArray &path = fields[7];
        // For "/tmp/OSL_PIPE_1000_x" the folder is "/tmp" and the entry "OSL_PIPE_1000_x", so
        // paths in subfolders of the two folders are not taken.
        const QByteArray folder = path.left(path.lastIndexOf('/'));
        const QByteArray entry = path.mid(path.lastIndexOf('/') + 1);
        if (pipeFolders.contains(folder) && entry.startsWith(namePrefix()))
            names << QFile::decodeName(entry);
    }
    // Connections the office accepted show its pipe's path too.
    names.removeDuplicates();
    return names;
}

void removeSockets(const QStringList &names)
{
    for (const QString &name : names) {
        const QByteArray entry = QFile::encodeName(name);
        // A name with a slash could reach outside the two folders, and one without the prefix is
        // no office pipe: both are skipped.
        if (!entry.startsWith(namePrefix()) || entry.contains('/'))
            continue;
        for (const QByteArray &folder : pipeFolders) {
            const QByteArray path = folder + '/' + entry;
            // The entry is tried in both folders, and each one holding this user's socket is
            // unlinked.
            if (isOwnSocket(path))
                ::unlink(path.constData());
        }
    }
}

} // namespace OfficePipe

#include "platform/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A new file beside target, under a name of its own; -1 with errno set when none could be made.
int createBeside(const QByteArray &target, QByteArray &name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".new";
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// 0 when every byte reached the file, else the error that stopped it.
int writeAll(int descriptor, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(descriptor, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += written;
    }
    return 0;
}

} // namespace

QString OpenRegularFileForReading(QFile &file, const QString &path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return systemReason(errno);
    struct stat info {};
    const bool examined = ::fstat(descriptor, &info) == 0;
    const int error = errno;
    if (!examined || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return examined ? QStringLiteral("not a regular file") : systemReason(error);
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return file.errorString();
    }
    return {};
}

QString ReplaceFileWhole(const QString &path, const QByteArray &bytes)
{
    // A link is followed, as an editor saving the file would: its target is replaced.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    const QByteArray target = QFile::encodeName(resolved.isEmpty() ? path : resolved);
    QByteArray name;
    const int descriptor = createBeside(target, name);
    if (descriptor < 0)
        return systemReason(errno);
    int error = writeAll(descriptor, bytes);
    struct stat old {};
    if (!error && ::stat(target.constData(), &old) == 0 && ::fchmod(descriptor, old.st_mode & 07777) != 0)
        error = errno;
    // A full disk may show only when the data goes to it, or at the close.
    if (!error && ::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && !error)
        error = errno;
    if (!error && ::rename(name.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(name.constData());
        return systemReason(error);
    }
    return {};
}

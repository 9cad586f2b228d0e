/*
 * Opens a path for reading through a raw descriptor so its type can be checked first: the open
 * never waits, fstat tells the type, and only a regular file is handed to the QFile, which then
 * closes the descriptor itself.
 */
#include "platform/regular_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString OpenRegularFileForReading(QFile &file, const QString &path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat info {};
    const bool examined = ::fstat(descriptor, &info) == 0;
    // Saved at once, since the close on the failure path may change errno.
    const int error = errno;
    if (!examined || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return examined ? QStringLiteral("not a regular file") : QString::fromLocal8Bit(std::strerror(error));
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return file.errorString();
    }
    return {};
}

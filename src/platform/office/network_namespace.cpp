#include "platform/office/network_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// Exit status of a child whose new user namespace could not be given the user's ids.
constexpr int unmappedExitCode = 126;

bool writeWhole(const char *path, const QByteArray &bytes)
{
    // The process's own files in /proc, which nobody else can replace; never a link.
    const int fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

} // namespace

NetworkNamespace::NetworkNamespace()
    : m_privileged(::geteuid() == 0),
      m_userMap(QByteArray::number(::geteuid()) + ' ' + QByteArray::number(::geteuid()) + " 1"),
      m_groupMap(QByteArray::number(::getegid()) + ' ' + QByteArray::number(::getegid()) + " 1")
{
}

bool NetworkNamespace::enterInChild() const
{
    if (m_privileged)
        return ::unshare(CLONE_NEWNET) == 0;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    if (!writeWhole("/proc/self/setgroups", "deny") || !writeWhole("/proc/self/uid_map", m_userMap)
        || !writeWhole("/proc/self/gid_map", m_groupMap))
        ::_exit(unmappedExitCode);
    return true;
}

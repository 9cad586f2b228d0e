#include "platform/files/source_file.h"
#include "platform/files/descriptor.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path.
constexpr int linksAtMost = 40;

SourceOpening failed(SourceProblem problem, std::string reason)
{
    return {-1, problem, std::move(reason)};
}

SourceOpening failedWithErrno()
{
    return failed(SourceProblem::Unreadable, std::strerror(errno));
}

// True when this user may follow the link described by link, found in the folder described by
// folder: a folder no one else can write holds no planted link, and in one they can, only the
// user's own links and the folder owner's are trusted.
bool linkMayBeFollowed(const struct stat &link, const struct stat &folder, uid_t user)
{
    const bool othersMayWrite = (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return !othersMayWrite || link.st_uid == user || link.st_uid == folder.st_uid;
}

enum class Wanted { File, FileOrPipe, Folder };

// The folder named by a path whose last part is no name to look at ("/", "dir/.", ".."): opened
// as the kernel resolves it.
SourceOpening openFolderAsNamed(int base, const std::string &path)
{
    const int fd = ::openat(base, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? failedWithErrno() : SourceOpening{fd, SourceProblem::None, {}};
}

// What path names, looked up from the folder base (or from the root when the path is absolute);
// depth counts the links followed on the way.
SourceOpening openFrom(int base, const std::string &path, Wanted wanted, int depth)
{
    const size_t slash = path.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return wanted == Wanted::Folder ? openFolderAsNamed(base, path)
                                        : failed(SourceProblem::NotAFile, NotAFileReason(S_IFDIR));
    const Descriptor folder(::openat(base, folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return failedWithErrno();
    // The entry itself, a link not followed: what it is decides how it is opened.
    const Descriptor entry(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat entryInfo {};
    if (entry.get() < 0 || ::fstat(entry.get(), &entryInfo) != 0)
        return failedWithErrno();
    if (S_ISLNK(entryInfo.st_mode)) {
        struct stat folderInfo {};
        if (::fstat(folder.get(), &folderInfo) != 0)
            return failedWithErrno();
        if (!linkMayBeFollowed(entryInfo, folderInfo, ::geteuid()))
            return failed(SourceProblem::PlantedLink,
                          "it is a link that another user made in a folder others can write");
        if (depth >= linksAtMost) {
            errno = ELOOP;
            return failedWithErrno();
        }
        // The target of the link that was checked, read from it: a link swapped in meanwhile is never read.
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(entry.get(), "", target, sizeof target);
        if (length < 0)
            return failedWithErrno();
        if (size_t(length) == sizeof target) {
            errno = ENAMETOOLONG;
            return failedWithErrno();
        }
        return openFrom(folder.get(), std::string(target, size_t(length)), wanted, depth + 1);
    }
    if (wanted == Wanted::Folder) {
        // The entry looked at is the folder itself: opened again as one, it must be the same.
        Descriptor opened(::openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat openedInfo {};
        if (opened.get() < 0 || ::fstat(opened.get(), &openedInfo) != 0)
            return failedWithErrno();
        if (openedInfo.st_dev != entryInfo.st_dev || openedInfo.st_ino != entryInfo.st_ino)
            return failed(SourceProblem::Unreadable, "it was replaced while it was opened");
        return {opened.release(), SourceProblem::None, {}, openedInfo};
    }
    const bool pipe = wanted == Wanted::FileOrPipe && S_ISFIFO(entryInfo.st_mode);
    if (!S_ISREG(entryInfo.st_mode) && !pipe)
        return failed(SourceProblem::NotAFile, NotAFileReason(entryInfo.st_mode));
    // Non-blocking, so that a pipe put there since the check cannot hold the open.
    Descriptor file(::openat(folder.get(), name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (pipe ? 0 : O_NONBLOCK)));
    struct stat fileInfo {};
    if (file.get() < 0 || ::fstat(file.get(), &fileInfo) != 0)
        return failedWithErrno();
    if (fileInfo.st_dev != entryInfo.st_dev || fileInfo.st_ino != entryInfo.st_ino)
        return failed(SourceProblem::NotAFile, "it was replaced while it was opened");
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failedWithErrno();
    return {file.release(), SourceProblem::None, {}, fileInfo};
}

} // namespace

SourceOpening OpenSourceFile(const std::string &path, bool pipesToo)
{
    // The last part never followed, the kernel's own lookup opens what the rules below would
    // open when the name is a regular file; non-blocking, as below.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.get() >= 0 && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode)
        && ::fcntl(file.get(), F_SETFL, 0) == 0)
        return {file.release(), SourceProblem::None, {}, info};
    // A link, a pipe, a device or no file at all goes by the rules. A pipe opened above stays open
    // until they are done, so that a writer that met this reader never finds none.
    return openFrom(AT_FDCWD, path, pipesToo ? Wanted::FileOrPipe : Wanted::File, 0);
}

SourceOpening CheckSourceFile(const std::string &path)
{
    struct stat info {};
    if (::fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(info.st_mode)) {
        if (!S_ISREG(info.st_mode))
            return failed(SourceProblem::NotAFile, NotAFileReason(info.st_mode));
        if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
            return failedWithErrno();
        return {-1, SourceProblem::None, {}, info};
    }
    // A link is judged by opening it as the join will; a name that cannot be looked at gets the
    // reason opening it gives.
    SourceOpening opening = openFrom(AT_FDCWD, path, Wanted::File, 0);
    const Descriptor opened(opening.fd);
    opening.fd = -1;
    return opening;
}

SourceOpening CheckSourceFile(const std::string &path, const std::function<void(int fd, const struct stat &info)> &lookInside)
{
    // Non-blocking, and never through a link: what is not a regular file is only looked at.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.get() >= 0 && ::fstat(file.get(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return failed(SourceProblem::NotAFile, NotAFileReason(info.st_mode));
        lookInside(file.get(), info);
        return {-1, SourceProblem::None, {}, info};
    }
    // A link, or a name that cannot be opened, goes by the rules.
    SourceOpening opening = openFrom(AT_FDCWD, path, Wanted::File, 0);
    const Descriptor opened(opening.fd);
    opening.fd = -1;
    if (opened.get() >= 0)
        lookInside(opened.get(), opening.info);
    return opening;
}

SourceOpening OpenFolder(const std::string &path)
{
    return openFrom(AT_FDCWD, path, Wanted::Folder, 0);
}

std::string NotAFileReason(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "it is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is not a regular file";
}

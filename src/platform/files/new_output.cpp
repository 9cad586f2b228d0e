/*
 * Makes a new file in a folder held by its own descriptor, lets the caller fill it through fd(),
 * and puts it in place with one rename in commit(). create() duplicates the folder descriptor,
 * tries an unnamed O_TMPFILE file first and falls back to an exclusively created random name,
 * which can be written to a record file before it exists. commit() copies the replaced file's
 * mode, group and ACL, links an unnamed file under a random name through /proc, closes it and
 * renames it over the chosen name. A named file in hand is also kept in file-scope variables so
 * that removeUnfinished() can unlink it from a signal handler; removeRecordedLeftover() reads a
 * record left by a killed process and unlinks its file only when every check matches.
 */
#include "platform/files/new_output.h"
#include "platform/files/source_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Random names tried by openNamed() and giveName() before giving up; only EEXIST leads to another
// try.
constexpr int namingAttempts = 100;

// The named file in hand, for removeUnfinished(): set and cleared outside any signal handler.
volatile sig_atomic_t unfinishedFolder = -1;
// A fixed array, so that removeUnfinished() needs no allocation; randomName() names are 30
// characters, well inside it.
char unfinishedName[64];

std::string randomName()
{
    // 62 characters, so byte % 62 picks a letter or digit for each of the 16 positions.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may return fewer bytes than asked or be interrupted, so it is called until all 16
    // are filled.
    while (got < sizeof bytes) {
        const ssize_t step = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (step > 0)
            got += size_t(step);
        else if (errno != EINTR)
            std::abort(); // no randomness, no unpredictable name: never guess one
    }
    // Prefix, 16 letters or digits, then ".tmp": exactly the shape isPartialName() accepts.
    std::string name = ".quillary-";
    for (const unsigned char byte : bytes)
        name += letters[byte % (sizeof letters - 1)];
    return name + ".tmp";
}

// "a/b" gives "a", "/b" gives "/", "b" gives ".".
std::string folderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string reason()
{
    return std::strerror(errno);
}

const char recordedNamePrefix[] = ".quillary-";
const char recordedNameSuffix[] = ".tmp";

// A name randomName() makes, and nothing else: a record never leads to removing another file.
bool isPartialName(const std::string &name)
{
    // sizeof counts the terminating zero, hence the minus one: 10 + 16 + 4 means a name of 30
    // characters.
    const size_t prefix = sizeof recordedNamePrefix - 1;
    const size_t suffix = sizeof recordedNameSuffix - 1;
    if (name.size() != prefix + 16 + suffix || name.compare(0, prefix, recordedNamePrefix) != 0
        || name.compare(prefix + 16, suffix, recordedNameSuffix) != 0)
        return false;
    for (size_t i = prefix; i < prefix + 16; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Writes from offset 0 whatever the file position is; EINTR is retried, and a write of zero bytes
// counts as failure rather than looping forever.
bool writeAllAt(int fd, const std::string &text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t put = ::pwrite(fd, text.data() + done, text.size() - done, off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

// Records, before it is made, the name a partial file will have: the folder's device and inode,
// the name, and the folder's path as it now is (the descriptor's, which follows a rename).
bool recordPartial(int recordFd, int folderFd, const std::string &name)
{
    struct stat folder {};
    char path[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(folderFd);
    const ssize_t length = ::readlink(self.c_str(), path, sizeof path);
    // readlink adds no terminator, and a result that fills the whole buffer may have been cut
    // short, so it is refused.
    if (::fstat(folderFd, &folder) != 0 || length <= 0 || size_t(length) == sizeof path)
        return false;
    // "device inode\nname\npath" with no final newline: removeRecordedLeftover() takes everything
    // after the second newline as the path.
    const std::string record = std::to_string(folder.st_dev) + ' ' + std::to_string(folder.st_ino) + '\n' + name
        + '\n' + std::string(path, size_t(length));
    // Truncated first so that a shorter record keeps no tail of the last one; fdatasync puts it on
    // disk before the file it names exists.
    return ::ftruncate(recordFd, 0) == 0 && writeAllAt(recordFd, record) && ::fdatasync(recordFd) == 0;
}

} // namespace

int NewOutput::openFolder(const std::string &path, std::string &error)
{
    const SourceOpening folder = OpenFolder(folderOf(path));
    if (folder.fd < 0)
        error = folder.reason;
    return folder.fd;
}

std::string NewOutput::nameOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "dir/out.txt" gives "out.txt"; "dir/" gives "".
    return name == "." || name == ".." ? std::string() : name;
}

std::unique_ptr<NewOutput> NewOutput::create(int folderFd, const std::string &name, std::string &error, int recordFd)
{
    // The name must be one entry of the folder; EISDIR only supplies the reason's text.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        errno = EISDIR;
        error = reason();
        return nullptr;
    }
    // A duplicate of its own, so that the caller may close folderFd at once, as the path overload
    // does.
    const int ownFolderFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (ownFolderFd < 0) {
        error = reason();
        return nullptr;
    }
    std::unique_ptr<NewOutput> output(new NewOutput(ownFolderFd, name));
    // The record is written only when the unnamed file fails; errno from the last failed step is
    // the reason, and the destructor closes the duplicate.
    if (!output->openUnnamed() && !output->openNamed(recordFd)) {
        error = reason();
        return nullptr;
    }
    return output;
}

std::unique_ptr<NewOutput> NewOutput::create(const std::string &path, std::string &error)
{
    const std::string name = nameOf(path);
    if (name.empty()) {
        errno = EISDIR;
        error = reason();
        return nullptr;
    }
    const int folderFd = openFolder(path, error);
    if (folderFd < 0)
        return nullptr;
    std::unique_ptr<NewOutput> output = create(folderFd, name, error);
    ::close(folderFd);
    return output;
}

NewOutput::NewOutput(int folderFd, std::string name) : m_folderFd(folderFd), m_name(std::move(name)) {}

// The file is closed before an uncommitted temporary name is unlinked, and the handler's record is
// dropped only when it points at this folder descriptor.
NewOutput::~NewOutput()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporaryName.empty())
        ::unlinkat(m_folderFd, m_temporaryName.c_str(), 0);
    if (unfinishedFolder == m_folderFd)
        unfinishedFolder = -1;
    ::close(m_folderFd);
}

bool NewOutput::openUnnamed()
{
    // The unnamed file is named at the end through /proc; without it there is no way to.
    if (::access("/proc/self/fd", X_OK) != 0)
        return false;
    // O_TMPFILE gives a file with no name in the folder; it disappears on close unless linked.
    m_fd = ::openat(m_folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    return m_fd >= 0;
}

bool NewOutput::openNamed(int recordFd)
{
    for (int attempt = 0; attempt < namingAttempts; ++attempt) {
        const std::string name = randomName();
        // Recorded before the open, so that a kill between the two leaves at worst a record naming
        // no file.
        if (recordFd >= 0 && !recordPartial(recordFd, m_folderFd, name))
            return false;
        m_fd = ::openat(m_folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporaryName = name;
            std::strncpy(unfinishedName, name.c_str(), sizeof unfinishedName - 1);
            unfinishedFolder = m_folderFd;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool NewOutput::giveName()
{
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < namingAttempts; ++attempt) {
        const std::string name = randomName();
        // AT_SYMLINK_FOLLOW makes linkat follow the /proc link to the open file itself, giving the
        // unnamed file a name in the folder.
        if (::linkat(AT_FDCWD, self.c_str(), m_folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporaryName = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool NewOutput::commit(std::string &error)
{
    // No fsync: it would make every join wait for the disk (a 300 MB join took three times as
    // long), and the file systems in use write a file renamed over another before the rename.
    bool done = keepPermissionsOfReplaced() && (!m_temporaryName.empty() || giveName());
    // m_fd is cleared before the close, so the destructor never closes it again; the close happens
    // even after an earlier failure.
    const int fd = m_fd;
    m_fd = -1;
    done = ::close(fd) == 0 && done;
    // Rename within one folder, so whatever stood at the name is replaced in one step; on failure
    // m_committed stays false and the destructor unlinks the temporary name.
    done = done && ::renameat(m_folderFd, m_temporaryName.c_str(), m_folderFd, m_name.c_str()) == 0;
    if (!done) {
        error = reason();
        return false;
    }
    m_committed = true;
    return true;
}

void NewOutput::removeUnfinished()
{
    // Only a read of static data and unlinkat, which may run inside a signal handler.
    if (unfinishedFolder >= 0)
        ::unlinkat(unfinishedFolder, unfinishedName, 0);
}

bool NewOutput::keepPermissionsOfReplaced()
{
    struct stat replaced {};
    // Nothing to copy when the name is missing, is a link or is no regular file: that counts as
    // success.
    if (::fstatat(m_folderFd, m_name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(replaced.st_mode))
        return true;
    struct stat made {};
    if (::fstat(m_fd, &made) != 0)
        return false;
    // Not a member of the replaced file's group: the group's bits would go to another group.
    const bool groupKept = made.st_gid == replaced.st_gid || ::fchown(m_fd, uid_t(-1), replaced.st_gid) == 0;
    // Replaced 0664 with its group not kept: 0664 & 0707 gives 0604.
    const mode_t mode = replaced.st_mode & (groupKept ? 0777 : 0707);
    if (::fchmod(m_fd, mode) != 0)
        return false;
    if (!groupKept)
        return true;
    // Read through the folder's descriptor, without needing to open the replaced file.
    const std::string replacedPath = "/proc/self/fd/" + std::to_string(m_folderFd) + '/' + m_name;
    // An ACL larger than this 64 KiB buffer makes lgetxattr fail, and that failure is returned.
    char acl[65536];
    const ssize_t size = ::lgetxattr(replacedPath.c_str(), "system.posix_acl_access", acl, sizeof acl);
    // A file with no ACL, or a file system without them, is no failure.
    if (size < 0)
        return errno == ENODATA || errno == ENOTSUP;
    return ::fsetxattr(m_fd, "system.posix_acl_access", acl, size_t(size), 0) == 0;
}

void NewOutput::removeRecordedLeftover(const std::string &recordPath)
{
    const int recordFd = ::open(recordPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (recordFd < 0)
        return;
    char bytes[PATH_MAX + 128];
    // One read of at most PATH_MAX + 128 bytes: room for the two numbers, the name and the path.
    const ssize_t length = ::read(recordFd, bytes, sizeof bytes);
    ::close(recordFd);
    if (length <= 0)
        return;
    const std::string record(bytes, size_t(length));
    const size_t firstEnd = record.find('\n');
    const size_t secondEnd = firstEnd == std::string::npos ? firstEnd : record.find('\n', firstEnd + 1);
    if (secondEnd == std::string::npos)
        return;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (std::sscanf(record.substr(0, firstEnd).c_str(), "%llu %llu", &device, &inode) != 2)
        return;
    const std::string name = record.substr(firstEnd + 1, secondEnd - firstEnd - 1);
    // The path may now lead elsewhere; the device and inode check below confirms it is the folder
    // recorded.
    const int folderFd = ::open(record.substr(secondEnd + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    struct stat folder {};
    struct stat leftover {};
    // Unlinked only when every check holds; otherwise the file is left as it is.
    if (isPartialName(name) && ::fstat(folderFd, &folder) == 0 && folder.st_dev == device && folder.st_ino == inode
        && ::fstatat(folderFd, name.c_str(), &leftover, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(leftover.st_mode)
        && leftover.st_uid == ::geteuid())
        ::unlinkat(folderFd, name.c_str(), 0);
    ::close(folderFd);
}

/*
 * Makes a replacement file in the target path's folder and renames it over the target at commit.
 * It is first tried as an O_TMPFILE file, which is linked in under a random name only at commit;
 * otherwise it is made under a random name created exclusively. A named file in hand is also
 * recorded in unfinishedFolder and unfinishedName, so that removeUnfinished can unlink it from a
 * signal handler. The order is create, write through fd(), then commit; the destructor unlinks a
 * named file that was never committed.
 */
#include "new_output.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

// Only EEXIST moves on to another name; any other error ends the attempt at once.
constexpr int namingAttempts = 100;

// The named file in hand, for removeUnfinished(): set and cleared outside any signal handler.
volatile sig_atomic_t unfinishedFolder = -1;
// Names are 30 characters (".quillary-", 16 letters, ".tmp"), and the static array stays
// zero-filled past them, so the copied name always ends in NUL.
char unfinishedName[64];

std::string randomName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may hand back fewer bytes than asked, so the loop fills the rest.
    while (got < sizeof bytes) {
        const ssize_t step = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (step > 0)
            got += size_t(step);
        else if (errno != EINTR)
            std::abort(); // no randomness, no unpredictable name: never guess one
    }
    std::string name = ".quillary-";
    for (const unsigned char byte : bytes)
        name += letters[byte % (sizeof letters - 1)];
    return name + ".tmp";
}

// "out.txt" gives ".", "/out.txt" gives "/", "a/b/out.txt" gives "a/b".
std::string folderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string reason()
{
    return std::strerror(errno);
}

} // namespace

std::unique_ptr<NewOutput> NewOutput::create(const std::string &path, std::string &error)
{
    const std::string name = nameOf(path);
    // A path ending in '/' gives an empty name, which, like "." or "..", names no file to replace.
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        error = reason();
        return nullptr;
    }
    // Every later call works relative to this descriptor, so the file is made, linked and renamed
    // in one folder even if the path's folders change meanwhile.
    const int folderFd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        error = reason();
        return nullptr;
    }
    std::unique_ptr<NewOutput> output(new NewOutput(folderFd, path, name));
    // When both ways fail, errno still holds the reason from the named attempt.
    if (!output->openUnnamed() && !output->openNamed()) {
        error = reason();
        return nullptr;
    }
    return output;
}

NewOutput::NewOutput(int folderFd, std::string path, std::string name)
    : m_folderFd(folderFd), m_path(std::move(path)), m_name(std::move(name))
{
}

NewOutput::~NewOutput()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // An unnamed file needs no unlinking: it goes once its descriptor is closed.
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
    // O_TMPFILE takes the folder itself; mode 0666 is narrowed by the umask.
    m_fd = ::openat(m_folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    return m_fd >= 0;
}

bool NewOutput::openNamed()
{
    for (int attempt = 0; attempt < namingAttempts; ++attempt) {
        const std::string name = randomName();
        m_fd = ::openat(m_folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporaryName = name;
            // The folder, which marks the record as set, is stored after the name.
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
        // Linking /proc/self/fd/N with AT_SYMLINK_FOLLOW links the open file itself, not the /proc
        // link.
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
    bool done = !m_temporaryName.empty() || giveName();
    const int fd = m_fd;
    m_fd = -1;
    done = ::close(fd) == 0 && done;
    // Renaming within one folder replaces whatever stood at m_name in a single step.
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
    // Only unlinkat runs on the globals, which keeps this usable inside a signal handler.
    if (unfinishedFolder >= 0)
        ::unlinkat(unfinishedFolder, unfinishedName, 0);
}

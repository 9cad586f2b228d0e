// Preloaded into the interpreter by tests, to play a file that changes size between its opening
// and its copy, at a point the test fixes: with QUILLARY_TEST_CHANGING_FILE set to a path, each
// read or kernel copy that starts at that file's beginning first adds QUILLARY_TEST_GROW_BY bytes
// ('x') to its end (or cuts as many, when negative), QUILLARY_TEST_CHANGES times at most.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int changesMade = 0;

long number(const char *name)
{
    const char *const text = std::getenv(name);
    return text ? std::strtol(text, nullptr, 10) : 0;
}

bool isChangingFile(int fd)
{
    const char *const changing = std::getenv("QUILLARY_TEST_CHANGING_FILE");
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (!changing || length < 0)
        return false;
    path[length] = '\0';
    return std::strcmp(path, changing) == 0;
}

void changeAtStart(int fd)
{
    const int savedErrno = errno;
    if (changesMade < number("QUILLARY_TEST_CHANGES") && ::lseek(fd, 0, SEEK_CUR) == 0 && isChangingFile(fd)) {
        ++changesMade;
        const long by = number("QUILLARY_TEST_GROW_BY");
        const char *const path = std::getenv("QUILLARY_TEST_CHANGING_FILE");
        struct stat info {};
        if (::stat(path, &info) == 0 && by < 0) {
            [[maybe_unused]] const int cut = ::truncate(path, info.st_size + by);
        } else if (by > 0) {
            const int writer = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
            for (long k = 0; writer >= 0 && k < by; ++k)
                [[maybe_unused]] const ssize_t put = ::write(writer, "x", 1);
            if (writer >= 0)
                ::close(writer);
        }
    }
    errno = savedErrno;
}

template<typename Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    changeAtStart(fd);
    return real<ssize_t (*)(int, void *, size_t)>("read")(fd, buffer, count);
}

extern "C" ssize_t copy_file_range(int from, off_t *fromOffset, int to, off_t *toOffset, size_t count,
                                   unsigned int flags)
{
    changeAtStart(from);
    return real<ssize_t (*)(int, off_t *, int, off_t *, size_t, unsigned int)>("copy_file_range")(
        from, fromOffset, to, toOffset, count, flags);
}

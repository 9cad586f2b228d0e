// Preloaded into the program and its interpreter by tests:
// - with QUILLARY_TEST_NO_TMPFILE set, it plays a file system without unnamed files (a FUSE or
//   network share): every open that asks for O_TMPFILE fails as such a file system fails it;
// - with QUILLARY_TEST_STOP_AT_OUTPUT set to a path, the interpreter, once it has opened its new
//   output (unnamed or named), creates that file and stops itself, so that a test can act on a
//   join held right there.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using OpenAt = int (*)(int, const char *, int, ...);

bool asksForUnnamedFile(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

bool isNewOutput(const char *path, int flags)
{
    const char *const slash = std::strrchr(path, '/');
    const char *const name = slash ? slash + 1 : path;
    return asksForUnnamedFile(flags) || ((flags & O_CREAT) && std::strncmp(name, ".quillary-", 10) == 0);
}

int open(const char *realName, int folder, const char *path, int flags, mode_t mode)
{
    if (asksForUnnamedFile(flags) && std::getenv("QUILLARY_TEST_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const auto real = reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, realName));
    const int fd = real(folder, path, flags, mode);
    const char *const stopMark = std::getenv("QUILLARY_TEST_STOP_AT_OUTPUT");
    if (fd >= 0 && stopMark && isNewOutput(path, flags)
        && std::strcmp(program_invocation_short_name, "quillary-script") == 0) {
        const int mark = real(AT_FDCWD, stopMark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (mark >= 0)
            ::close(mark);
        std::raise(SIGSTOP);
    }
    return fd;
}

mode_t modeArgument(int flags, va_list arguments)
{
    return (flags & O_CREAT) || asksForUnnamedFile(flags) ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" int openat(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return open("openat", folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return open("openat64", folder, path, flags, mode);
}

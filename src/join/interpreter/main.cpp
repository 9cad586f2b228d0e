// The join script's interpreter: runs a script of copy commands line by line, as a child of the
// program that wrote it. Usage:
//   quillary-script [--output-folder FD] [--partial-record RECORD] SCRIPT [REPORT [PROGRESS]]
// Each failed command is written to REPORT (created new); the number of bytes copied so far is kept
// in PROGRESS (created new); the exit status is 1 when any command failed. FD, a folder descriptor
// the program hands down, is where every destination is made, whatever its path names by then; a
// partial destination made under a name (where the file system has no unnamed files) is recorded in
// RECORD (created new) before it is made, so that the program can remove it after a kill.
#include "join/interpreter/script_commands.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the script through the one handle opened at the start. Before each line it makes sure
// that the script's name in its folder still names that file: a script deleted or replaced
// meanwhile ends the run, and no other file's lines are ever run. The folder is held open, so
// that the look costs one name, not the whole path.
class ScriptReader {
public:
    explicit ScriptReader(const char *path)
        : m_name(nameIn(path)), m_folder(openFolderOf(path)), m_fd(::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW))
    {
        if (m_fd >= 0 && (m_folder < 0 || ::fstat(m_fd, &m_opened) != 0)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ScriptReader()
    {
        for (const int fd : {m_fd, m_folder})
            if (fd >= 0)
                ::close(fd);
    }
    ScriptReader(const ScriptReader &) = delete;
    ScriptReader &operator=(const ScriptReader &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    std::optional<std::string> nextLine()
    {
        if (!stillTheScript())
            return std::nullopt;
        std::string line;
        for (;;) {
            if (m_position == m_filled && !fill())
                break;
            const char *const begin = m_block + m_position;
            const auto *end = static_cast<const char *>(std::memchr(begin, '\n', m_filled - m_position));
            if (end) {
                line.append(begin, size_t(end - begin));
                m_position += size_t(end - begin) + 1;
                return withoutCarriageReturn(std::move(line));
            }
            line.append(begin, m_filled - m_position);
            m_position = m_filled;
        }
        if (line.empty())
            return std::nullopt;
        return withoutCarriageReturn(std::move(line));
    }

private:
    bool stillTheScript() const
    {
        struct stat now {};
        return ::fstatat(m_folder, m_name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == m_opened.st_dev
            && now.st_ino == m_opened.st_ino;
    }

    static std::string nameIn(const std::string &path) { return path.substr(path.rfind('/') + 1); }

    static int openFolderOf(const std::string &path)
    {
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }

    bool fill()
    {
        ssize_t got = 0;
        do
            got = ::read(m_fd, m_block, sizeof m_block);
        while (got < 0 && errno == EINTR);
        m_position = 0;
        m_filled = got > 0 ? size_t(got) : 0;
        return got > 0;
    }

    static std::string withoutCarriageReturn(std::string line)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

    const std::string m_name;
    const int m_folder;
    int m_fd;
    struct stat m_opened {};
    char m_block[1 << 16];
    size_t m_position = 0;
    size_t m_filled = 0;
};

// Opens a file the program named for this run: new, never through a link.
int createNew(const char *path, int extraFlags)
{
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | extraFlags, 0600);
}

// Stopped by the program (Cancel) or the system: a named output in hand goes with the run.
void stopAfterClearingUp(int signal)
{
    NewOutput::removeUnfinished();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The descriptor named on the command line, when it is an open folder.
int inheritedFolder(const char *text)
{
    char *end = nullptr;
    errno = 0;
    const long fd = std::strtol(text, &end, 10);
    struct stat info {};
    if (errno != 0 || end == text || *end != '\0' || fd < 3 || fd > INT_MAX || ::fstat(int(fd), &info) != 0
        || !S_ISDIR(info.st_mode))
        return -1;
    return int(fd);
}

int usage(const char *program)
{
    std::fprintf(stderr, "Usage: %s [--output-folder FD] [--partial-record RECORD] SCRIPT [REPORT [PROGRESS]]\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *const program = argv[0];
    int outputFolderFd = -1;
    int recordFd = -1;
    int first = 1;
    for (; first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (std::strcmp(argv[first], "--output-folder") == 0) {
            if ((outputFolderFd = inheritedFolder(argv[first + 1])) < 0) {
                std::fprintf(stderr, "No output folder is open as descriptor \"%s\"\n", argv[first + 1]);
                return 2;
            }
        } else if (std::strcmp(argv[first], "--partial-record") == 0) {
            if ((recordFd = createNew(argv[first + 1], 0)) < 0) {
                std::fprintf(stderr, "Cannot create \"%s\": %s\n", argv[first + 1], std::strerror(errno));
                return 2;
            }
        } else {
            return usage(program);
        }
    }
    argc -= first - 1;
    argv += first - 1;
    if (argc < 2 || argc > 4)
        return usage(program);
    // A file size limit then fails the write with EFBIG, which is reported like any other failure.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, stopAfterClearingUp);
    int reportFd = -1;
    int progressFd = -1;
    if ((argc >= 3 && (reportFd = createNew(argv[2], O_APPEND)) < 0)
        || (argc >= 4 && (progressFd = createNew(argv[3], 0)) < 0)) {
        std::fprintf(stderr, "Cannot create \"%s\": %s\n", argv[reportFd < 0 ? 2 : 3], std::strerror(errno));
        return 2;
    }
    ScriptReader script(argv[1]);
    if (!script.isOpen()) {
        std::fprintf(stderr, "Cannot read the script \"%s\": %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    ScriptCommands commands(reportFd, progressFd);
    commands.setOutputFolder(outputFolderFd, recordFd);
    while (const std::optional<std::string> line = script.nextLine())
        if (commands.run(*line) == ScriptCommands::Next::Exit)
            break;
    commands.finish();
    if (progressFd >= 0)
        ::close(progressFd);
    const bool reportWritten = reportFd < 0 || ::close(reportFd) == 0;
    return commands.failed() || !reportWritten ? 1 : 0;
}

#include "script_commands.h"
#include "kernel_copy.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void report(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The echo argument trimmed of blanks and lowered, to recognise "on" and "off".
std::string echoSwitch(const std::string &argument)
{
    const size_t begin = argument.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    std::string word = argument.substr(begin, argument.find_last_not_of(" \t") + 1 - begin);
    for (char &c : word)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    int fd() const { return m_fd; }
    // Closes now, reporting a failure of the last writes.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

} // namespace

ScriptCommands::Next ScriptCommands::run(const std::string &line)
{
    const ScriptCommand command = ParseScriptLine(line);
    if (command.kind == ScriptCommand::Kind::Empty)
        return Next::Continue;
    if (m_echoOn && !command.quiet)
        report(command.text);
    switch (command.kind) {
    case ScriptCommand::Kind::Exit: return Next::Exit;
    case ScriptCommand::Kind::Echo: echo(command.argument); break;
    case ScriptCommand::Kind::Cls:
        if (::isatty(STDOUT_FILENO))
            std::fputs("\x1b[H\x1b[2J", stdout);
        break;
    case ScriptCommand::Kind::Copy: copy(command); break;
    case ScriptCommand::Kind::RemoveFolder: removeFolder(command.argument); break;
    case ScriptCommand::Kind::Invalid: fail(command.error); break;
    case ScriptCommand::Kind::Unknown:
        fail("'" + command.word + "' is not recognized as an internal or external command, operable program or batch file.");
        break;
    case ScriptCommand::Kind::Empty: break;
    }
    return Next::Continue;
}

void ScriptCommands::fail(const std::string &text)
{
    m_failed = true;
    report(text);
    if (m_reportFd < 0)
        return;
    const std::string line = text + '\n';
    // A report that cannot be written still leaves the exit status to tell.
    for (size_t done = 0; done < line.size();) {
        const ssize_t put = ::write(m_reportFd, line.data() + done, line.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += size_t(put);
    }
}

void ScriptCommands::failOn(const std::string &what, const std::string &path, const char *reason)
{
    fail(what + " \"" + path + "\": " + reason);
}

bool ScriptCommands::appendFile(const std::string &source, int destination, const std::string &destinationPath)
{
    FileHandle input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.fd() < 0) {
        failOn("Cannot read", source, std::strerror(errno));
        return false;
    }
    std::string error;
    if (!copyRest(input.fd(), destination, error)) {
        fail("Cannot copy \"" + source + "\" to \"" + destinationPath + "\": " + error);
        return false;
    }
    return true;
}

void ScriptCommands::echo(const std::string &argument)
{
    const std::string word = echoSwitch(argument);
    if (word == "off" || word == "on")
        m_echoOn = word == "on";
    else if (word.empty())
        report(m_echoOn ? "ECHO is on." : "ECHO is off.");
    else
        report(argument);
}

void ScriptCommands::copy(const ScriptCommand &command)
{
    // Every source must be there before anything is written: a failing line leaves the
    // destination as it was.
    std::vector<struct stat> sourceInfo(command.sources.size());
    for (size_t i = 0; i < command.sources.size(); ++i) {
        if (::stat(command.sources[i].c_str(), &sourceInfo[i]) != 0) {
            failOn("Cannot find", command.sources[i], std::strerror(errno));
            return;
        }
    }
    struct stat destinationInfo {};
    const bool destinationExists = ::stat(command.destination.c_str(), &destinationInfo) == 0;
    // "Copy /b "D"+"X" "D"" appends to D in place; D is never read or rewritten.
    const bool append = destinationExists && sameFile(sourceInfo[0], destinationInfo);
    if (append && command.sources.size() == 1) {
        fail("The file cannot be copied onto itself.");
        return;
    }
    for (size_t i = append ? 1 : 0; i < sourceInfo.size(); ++i) {
        if (destinationExists && sameFile(sourceInfo[i], destinationInfo)) {
            fail("The file cannot be copied onto itself.");
            return;
        }
    }

    const int flags = append ? O_WRONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    FileHandle destination(::open(command.destination.c_str(), flags, 0666));
    if (destination.fd() < 0) {
        failOn("Cannot write", command.destination, std::strerror(errno));
        return;
    }
    if (append && ::lseek(destination.fd(), 0, SEEK_END) < 0) {
        failOn("Cannot write", command.destination, std::strerror(errno));
        return;
    }
    for (size_t i = append ? 1 : 0; i < command.sources.size(); ++i)
        if (!appendFile(command.sources[i], destination.fd(), command.destination))
            return;
    if (!destination.close()) {
        failOn("Cannot write", command.destination, std::strerror(errno));
        return;
    }
    report("        1 file(s) copied.");
}

void ScriptCommands::removeFolder(const std::string &path)
{
    if (::rmdir(path.c_str()) != 0)
        failOn("Cannot remove the folder", path, std::strerror(errno));
}

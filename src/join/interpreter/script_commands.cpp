#include "join/interpreter/script_commands.h"
#include "platform/files/descriptor.h"
#include "platform/files/escaped_path.h"
#include "platform/files/kernel_copy.h"
#include "platform/files/source_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Someone at a terminal sees each line as it comes; elsewhere (a pipe, a file, nothing) the lines
// go out in blocks, not with a call each.
void report(const std::string &text)
{
    static const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    if (terminal)
        std::fflush(stdout);
}

// How often the progress is brought up to date: the program reads it every 10 ms.
constexpr std::chrono::milliseconds progressInterval{5};
// How often a file that changes size while it is copied is read again before the copy fails.
constexpr int readsOfAChangingFile = 3;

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

} // namespace

ScriptCommands::Next ScriptCommands::run(const std::string &line)
{
    const ScriptCommand command = ParseScriptLine(line);
    if (command.kind == ScriptCommand::Kind::Empty)
        return Next::Continue;
    if (!appendsToOpenOutput(command))
        putOutputInPlace();
    if (m_echoOn && !command.quiet)
        report(command.text);
    switch (command.kind) {
    case ScriptCommand::Kind::Exit: return Next::Exit;
    case ScriptCommand::Kind::Echo: echo(command.argument); break;
    case ScriptCommand::Kind::Cls:
        if (::isatty(STDOUT_FILENO))
            std::fputs("\x1b[H\x1b[2J", stdout);
        break;
    case ScriptCommand::Kind::Copy:
        if (appendsToOpenOutput(command))
            appendToOpenOutput(command);
        else
            copy(command);
        break;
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

// A path is shown escaped: a name holding a line feed must not end its report line or fake another.
void ScriptCommands::failOn(const std::string &what, const std::string &path, const char *reason)
{
    fail(what + " \"" + EscapedPathText(path) + "\": " + reason);
}

bool ScriptCommands::appendFile(const std::string &source, int destination, const std::string &destinationPath)
{
    // A device or a link planted by another user is refused, not read.
    const SourceOpening opened = OpenSourceFile(source, true);
    const Descriptor input(opened.fd);
    if (input.get() < 0) {
        // A source that is not there at all is told as the search for a line's sources tells it.
        struct stat info {};
        if (::stat(source.c_str(), &info) != 0)
            failOn("Cannot find", source, std::strerror(errno));
        else
            failOn("Cannot read", source, opened.reason.c_str());
        return false;
    }
    std::string error;
    const bool copied = S_ISREG(opened.info.st_mode)
        ? appendRegularFile(input.get(), opened.info.st_size, destination, error)
        : copyRest(input.get(), destination, error, [this](size_t bytes) { countCopied(std::int64_t(bytes)); });
    if (!copied) {
        fail("Cannot copy \"" + EscapedPathText(source) + "\" to \"" + EscapedPathText(destinationPath) + "\": " + error);
        return false;
    }
    return true;
}

bool ScriptCommands::appendRegularFile(int input, off_t size, int destination, std::string &error)
{
    for (int read = 1;; ++read) {
        const SizedCopy copy = copyFileOfSize(input, size_t(size), destination, m_buffer, error,
                                              [this](size_t bytes) { countCopied(std::int64_t(bytes)); });
        if (!copy.ok || !copy.changed)
            return copy.ok;
        // Written while it changed size, the bytes may mix two versions: they are taken back and
        // the file read again from its start, at its new size.
        countCopied(-std::int64_t(copy.copied));
        if (read == readsOfAChangingFile) {
            error = "it kept changing size while it was copied";
            return false;
        }
        struct stat now {};
        const off_t start = ::lseek(destination, -off_t(copy.copied), SEEK_CUR);
        if (start < 0 || ::ftruncate(destination, start) != 0 || ::lseek(input, 0, SEEK_SET) != 0
            || ::fstat(input, &now) != 0) {
            error = std::strerror(errno);
            return false;
        }
        size = now.st_size;
    }
}

void ScriptCommands::countCopied(std::int64_t bytes)
{
    m_copied += std::uint64_t(bytes);
    // A small file costs no call of its own: the count is written a few times a second.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_progressWritten >= progressInterval) {
        m_progressWritten = now;
        writeProgress();
    }
}

void ScriptCommands::writeProgress()
{
    // Only shown to the user: a progress that cannot be written is left as it was.
    if (m_progressFd >= 0 && ::pwrite(m_progressFd, &m_copied, sizeof m_copied, 0) < 0)
        m_progressFd = -1;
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
    std::vector<struct stat> sourceInfo;
    if (!findSources(command.sources, 0, sourceInfo))
        return;
    // "Copy /b "D"+"X" "D"" may name an existing D first: it is read like any source.
    struct stat destinationInfo {};
    if (statDestination(command.destination, destinationInfo)) {
        const bool appending = command.sources.size() > 1 && sameFile(sourceInfo[0], destinationInfo);
        for (size_t i = appending ? 1 : 0; i < sourceInfo.size(); ++i) {
            if (sameFile(sourceInfo[i], destinationInfo)) {
                fail("The file cannot be copied onto itself.");
                return;
            }
        }
    }
    std::string error;
    m_openOutput = createOutput(command.destination, error);
    if (!m_openOutput) {
        failOn("Cannot write", command.destination, error.c_str());
        return;
    }
    m_openOutputPath = command.destination;
    if (appendSources(command.sources, 0))
        report("        1 file(s) copied.");
}

std::unique_ptr<NewOutput> ScriptCommands::createOutput(const std::string &destination, std::string &error) const
{
    if (m_outputFolderFd < 0)
        return NewOutput::create(destination, error);
    return NewOutput::create(m_outputFolderFd, NewOutput::nameOf(destination), error, m_recordFd);
}

bool ScriptCommands::statDestination(const std::string &destination, struct stat &info) const
{
    if (m_outputFolderFd < 0)
        return ::stat(destination.c_str(), &info) == 0;
    const std::string name = NewOutput::nameOf(destination);
    return !name.empty() && ::fstatat(m_outputFolderFd, name.c_str(), &info, 0) == 0;
}

bool ScriptCommands::findSources(const std::vector<std::string> &sources, size_t first, std::vector<struct stat> &info)
{
    // Every source must be there before anything is written: a failing line adds nothing.
    info.assign(sources.size(), {});
    for (size_t i = first; i < sources.size(); ++i) {
        if (::stat(sources[i].c_str(), &info[i]) != 0) {
            failOn("Cannot find", sources[i], std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool ScriptCommands::appendsToOpenOutput(const ScriptCommand &command) const
{
    return command.kind == ScriptCommand::Kind::Copy && !m_openOutputPath.empty() && command.sources.size() > 1
        && command.sources.front() == m_openOutputPath && command.destination == m_openOutputPath;
}

void ScriptCommands::appendToOpenOutput(const ScriptCommand &command)
{
    // The failure that ended the output was reported: the appends after it have nothing to add to.
    if (!m_openOutput)
        return;
    // One source has no others to wait for: opening it is the search.
    std::vector<struct stat> sourceInfo;
    if (command.sources.size() > 2 && !findSources(command.sources, 1, sourceInfo)) {
        m_openOutput.reset();
        return;
    }
    if (appendSources(command.sources, 1))
        report("        1 file(s) copied.");
}

bool ScriptCommands::appendSources(const std::vector<std::string> &sources, size_t first)
{
    for (size_t i = first; i < sources.size(); ++i) {
        if (!appendFile(sources[i], m_openOutput->fd(), m_openOutputPath)) {
            m_openOutput.reset();
            return false;
        }
    }
    return true;
}

void ScriptCommands::putOutputInPlace()
{
    if (m_openOutput)
        writeProgress();
    std::string error;
    if (m_openOutput && !m_openOutput->commit(error))
        failOn("Cannot write", m_openOutputPath, error.c_str());
    m_openOutput.reset();
    m_openOutputPath.clear();
}

void ScriptCommands::finish()
{
    putOutputInPlace();
    writeProgress();
}

void ScriptCommands::removeFolder(const std::string &path)
{
    if (::rmdir(path.c_str()) != 0)
        failOn("Cannot remove the folder", path, std::strerror(errno));
}

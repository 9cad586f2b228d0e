#include "script_commands.h"
#include "kernel_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string &text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

void report(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void reportFailure(const std::string &what, const std::string &path, const char *reason)
{
    report(what + " \"" + path + "\": " + reason);
}

// One argument of a copy command: a path (quoted or not), a switch, or the "+" joining sources.
struct Token {
    enum Kind { Path, Switch, Plus } kind;
    std::string text;
};

std::optional<std::vector<Token>> tokenize(const std::string &arguments)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < arguments.size()) {
        const char c = arguments[i];
        if (isBlank(c)) {
            ++i;
        } else if (c == '+') {
            tokens.push_back({Token::Plus, "+"});
            ++i;
        } else if (c == '"') {
            const size_t close = arguments.find('"', i + 1);
            if (close == std::string::npos)
                return std::nullopt;
            tokens.push_back({Token::Path, arguments.substr(i + 1, close - i - 1)});
            i = close + 1;
        } else {
            size_t end = i;
            while (end < arguments.size() && !isBlank(arguments[end]) && arguments[end] != '+'
                   && arguments[end] != '"')
                ++end;
            const std::string text = arguments.substr(i, end - i);
            tokens.push_back({text[0] == '/' ? Token::Switch : Token::Path, text});
            i = end;
        }
    }
    return tokens;
}

struct CopyRequest {
    std::vector<std::string> sources;
    std::string destination;
};

// Sources joined by "+", then the destination; switches may stand anywhere.
std::optional<CopyRequest> parseCopy(const std::vector<Token> &tokens, std::string &error)
{
    std::vector<const Token *> operands;
    for (const Token &token : tokens) {
        if (token.kind != Token::Switch)
            operands.push_back(&token);
        else if (const std::string name = lowered(token.text);
                 name != "/b" && name != "/y" && name != "/-y" && name != "/v") {
            error = "Invalid switch - " + token.text;
            return std::nullopt;
        }
    }
    CopyRequest request;
    size_t i = 0;
    bool expectSource = true;
    for (; i < operands.size() && expectSource; ++i) {
        if (operands[i]->kind != Token::Path)
            break;
        request.sources.push_back(operands[i]->text);
        expectSource = i + 1 < operands.size() && operands[i + 1]->kind == Token::Plus;
        if (expectSource)
            ++i;
    }
    if (expectSource || i + 1 != operands.size() || operands[i]->kind != Token::Path) {
        error = "The syntax of the command is incorrect.";
        return std::nullopt;
    }
    request.destination = operands[i]->text;
    return request;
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

bool appendFile(const std::string &source, int destination, const std::string &destinationPath)
{
    FileHandle input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.fd() < 0) {
        reportFailure("Cannot read", source, std::strerror(errno));
        return false;
    }
    std::string error;
    if (!copyRest(input.fd(), destination, error)) {
        report("Cannot copy \"" + source + "\" to \"" + destinationPath + "\": " + error);
        return false;
    }
    return true;
}

} // namespace

std::string withSinglePercents(const std::string &line)
{
    std::string result;
    result.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        result += line[i];
        if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%')
            ++i;
    }
    return result;
}

ScriptCommands::Next ScriptCommands::run(const std::string &line)
{
    std::string command = trimmed(line);
    const bool quiet = !command.empty() && command[0] == '@';
    if (quiet)
        command = trimmed(command.substr(1));
    if (command.empty())
        return Next::Continue;
    if (m_echoOn && !quiet)
        report(command);

    size_t wordEnd = 0;
    while (wordEnd < command.size() && !isBlank(command[wordEnd]))
        ++wordEnd;
    const std::string word = lowered(command.substr(0, wordEnd));
    const std::string arguments = wordEnd < command.size() ? command.substr(wordEnd + 1) : std::string();

    if (word == "exit")
        return Next::Exit;
    if (word == "echo")
        echo(arguments);
    else if (word == "cls") {
        if (::isatty(STDOUT_FILENO))
            std::fputs("\x1b[H\x1b[2J", stdout);
    } else if (word == "copy")
        copy(arguments);
    else if (word == "rmdir" || word == "rd")
        removeFolder(arguments);
    else
        report("'" + command.substr(0, wordEnd)
               + "' is not recognized as an internal or external command, operable program or batch file.");
    return Next::Continue;
}

void ScriptCommands::echo(const std::string &argument)
{
    const std::string word = lowered(trimmed(argument));
    if (word == "off" || word == "on")
        m_echoOn = word == "on";
    else if (word.empty())
        report(m_echoOn ? "ECHO is on." : "ECHO is off.");
    else
        report(argument);
}

void ScriptCommands::copy(const std::string &arguments)
{
    std::string error;
    const std::optional<std::vector<Token>> tokens = tokenize(arguments);
    const std::optional<CopyRequest> request = tokens ? parseCopy(*tokens, error) : std::nullopt;
    if (!request) {
        report(error.empty() ? "The syntax of the command is incorrect." : error);
        return;
    }

    // Every source must be there before anything is written: a failing line leaves the
    // destination as it was.
    std::vector<struct stat> sourceInfo(request->sources.size());
    for (size_t i = 0; i < request->sources.size(); ++i) {
        if (::stat(request->sources[i].c_str(), &sourceInfo[i]) != 0) {
            reportFailure("Cannot find", request->sources[i], std::strerror(errno));
            return;
        }
    }
    struct stat destinationInfo {};
    const bool destinationExists = ::stat(request->destination.c_str(), &destinationInfo) == 0;
    // "Copy /b "D"+"X" "D"" appends to D in place; D is never read or rewritten.
    const bool append = destinationExists && sameFile(sourceInfo[0], destinationInfo);
    if (append && request->sources.size() == 1) {
        report("The file cannot be copied onto itself.");
        return;
    }
    for (size_t i = append ? 1 : 0; i < sourceInfo.size(); ++i) {
        if (destinationExists && sameFile(sourceInfo[i], destinationInfo)) {
            report("The file cannot be copied onto itself.");
            return;
        }
    }

    const int flags = append ? O_WRONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    FileHandle destination(::open(request->destination.c_str(), flags, 0666));
    if (destination.fd() < 0) {
        reportFailure("Cannot write", request->destination, std::strerror(errno));
        return;
    }
    if (append && ::lseek(destination.fd(), 0, SEEK_END) < 0) {
        reportFailure("Cannot write", request->destination, std::strerror(errno));
        return;
    }
    for (size_t i = append ? 1 : 0; i < request->sources.size(); ++i)
        if (!appendFile(request->sources[i], destination.fd(), request->destination))
            return;
    if (!destination.close()) {
        reportFailure("Cannot write", request->destination, std::strerror(errno));
        return;
    }
    report("        1 file(s) copied.");
}

void ScriptCommands::removeFolder(const std::string &arguments)
{
    std::string path = trimmed(arguments);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    if (::rmdir(path.c_str()) != 0)
        reportFailure("Cannot remove the folder", path, std::strerror(errno));
}

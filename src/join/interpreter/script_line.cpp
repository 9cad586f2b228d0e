/*
 * Turns one join-script line into a ScriptCommand and writes paths so that they read back
 * unchanged. ParseScriptLine trims the line, takes off a leading "@", splits off the first word
 * and picks the command by that word in lower case. Copy arguments go through tokenize and then
 * parseCopy; rmdir takes one folder, quoted or not. Path text is read by withEscapesRead, which
 * turns "%%" into "%" and each escape into its byte; other text is read by withSinglePercents.
 * QuotedScriptPath writes a path the way withEscapesRead reads it back.
 */
#include "join/interpreter/script_line.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string lowered(std::string text)
{
    // Each byte reaches tolower as an unsigned char, so bytes above 127 in a path stay within the
    // range tolower accepts.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trimmed(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// The bytes a path cannot hold as they are in a quoted, line-based script, each with its escape.
// The escapes start with a single "%", which no other text of a written path does.
constexpr std::pair<char, std::string_view> PathEscapes[] = {{'"', "%22"}, {'\r', "%0D"}, {'\n', "%0A"}};

// A path's text as written: "%%" read as "%", each escape as its byte; any other "%" stays.
std::string withEscapesRead(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    // Escapes are checked before "%%", and a "%%" is skipped whole. For example, "a%%22b" gives
    // "a%22b": at the first "%" the three bytes "%%2" match no escape, so one "%" is kept, the
    // second is skipped, and "22b" is copied as it is.
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        const auto escape = std::find_if(std::begin(PathEscapes), std::end(PathEscapes),
                                         [rest](const auto &pair) { return rest.substr(0, 3) == pair.second; });
        if (escape != std::end(PathEscapes)) {
            result += escape->first;
            // Together with the loop's own step, this moves past all three bytes of the escape.
            i += 2;
            continue;
        }
        result += text[i];
        if (rest.substr(0, 2) == "%%")
            ++i;
    }
    return result;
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
            // A quote that is never closed makes tokenize return nothing, so the whole copy line
            // is invalid.
            const size_t close = arguments.find('"', i + 1);
            if (close == std::string::npos)
                return std::nullopt;
            // Inside quotes, blanks and "+" belong to the path.
            tokens.push_back({Token::Path, withEscapesRead(std::string_view(arguments).substr(i + 1, close - i - 1))});
            i = close + 1;
        } else {
            size_t end = i;
            while (end < arguments.size() && !isBlank(arguments[end]) && arguments[end] != '+'
                   && arguments[end] != '"')
                ++end;
            const std::string_view text = std::string_view(arguments).substr(i, end - i);
            // The scan stops at a byte that is not blank, "+" or a quote, so the text has at least
            // one byte. A switch is read with single percents and is never unescaped.
            if (text[0] == '/')
                tokens.push_back({Token::Switch, withSinglePercents(text)});
            else
                tokens.push_back({Token::Path, withEscapesRead(text)});
            i = end;
        }
    }
    return tokens;
}

// Sources joined by "+", then the destination; switches may stand anywhere.
void parseCopy(const std::string &arguments, ScriptCommand &command)
{
    const std::optional<std::vector<Token>> tokens = tokenize(arguments);
    // The command starts out invalid with the general syntax message, so every early return leaves
    // it invalid.
    command.kind = ScriptCommand::Kind::Invalid;
    command.error = "The syntax of the command is incorrect.";
    if (!tokens)
        return;
    std::vector<const Token *> operands;
    for (const Token &token : *tokens) {
        if (token.kind != Token::Switch)
            operands.push_back(&token);
        else if (const std::string name = lowered(token.text);
                 name != "/b" && name != "/y" && name != "/-y" && name != "/v") {
            command.error = "Invalid switch - " + token.text;
            return;
        }
    }
    size_t i = 0;
    bool expectSource = true;
    // For "A + B D", A is taken, the "+" is skipped, then B is taken. After B no "+" follows, so
    // the loop ends with i = 3, which points at D.
    for (; i < operands.size() && expectSource; ++i) {
        // A "+" where a source should stand ends the loop with expectSource still true, so the
        // line is invalid.
        if (operands[i]->kind != Token::Path)
            break;
        command.sources.push_back(operands[i]->text);
        expectSource = i + 1 < operands.size() && operands[i + 1]->kind == Token::Plus;
        if (expectSource)
            ++i;
    }
    // A trailing "+", a lone source or extra operands all fail here. expectSource is tested first,
    // so operands[i] is only read when i is a valid index.
    if (expectSource || i + 1 != operands.size() || operands[i]->kind != Token::Path) {
        command.sources.clear();
        return;
    }
    command.destination = operands[i]->text;
    command.kind = ScriptCommand::Kind::Copy;
    command.error.clear();
}

} // namespace

std::string QuotedScriptPath(std::string_view path)
{
    std::string quoted = "\"";
    quoted.reserve(path.size() + 2);
    // For example, the path a"%b is written as "a%22%%b", and withEscapesRead gives back a"%b.
    for (const char c : path) {
        const auto escape = std::find_if(std::begin(PathEscapes), std::end(PathEscapes),
                                         [c](const auto &pair) { return c == pair.first; });
        if (escape != std::end(PathEscapes))
            quoted += escape->second;
        else if (c == '%')
            quoted += "%%";
        else
            quoted += c;
    }
    quoted += '"';
    return quoted;
}

bool ScriptPathCarriable(std::string_view path)
{
    // NUL is the only byte that QuotedScriptPath cannot write in a form that reads back unchanged.
    return path.find('\0') == std::string_view::npos;
}

std::string withSinglePercents(std::string_view line)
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

ScriptCommand ParseScriptLine(std::string_view line)
{
    ScriptCommand command;
    // Paths are read from the line as written, so that their escapes and doubled percents are read
    // in one pass; the rest of the command is read with its percents single.
    std::string written = trimmed(line);
    // A line that is only "@" is quiet and has empty text.
    command.quiet = !written.empty() && written[0] == '@';
    if (command.quiet)
        written = trimmed(std::string_view(written).substr(1));
    // The text is set before the empty check, so an empty line still carries it.
    command.text = withSinglePercents(written);
    if (written.empty())
        return command;

    size_t wordEnd = 0;
    while (wordEnd < written.size() && !isBlank(written[wordEnd]))
        ++wordEnd;
    command.word = withSinglePercents(std::string_view(written).substr(0, wordEnd));
    const std::string word = lowered(command.word);
    // Only the single blank after the word is dropped, so "echo  hi" echoes " hi".
    const std::string arguments = wordEnd < written.size() ? written.substr(wordEnd + 1) : std::string();

    if (word == "exit") {
        command.kind = ScriptCommand::Kind::Exit;
    } else if (word == "echo") {
        command.kind = ScriptCommand::Kind::Echo;
        command.argument = withSinglePercents(arguments);
    } else if (word == "cls") {
        command.kind = ScriptCommand::Kind::Cls;
    } else if (word == "copy") {
        parseCopy(arguments, command);
    } else if (word == "rmdir" || word == "rd") {
        command.kind = ScriptCommand::Kind::RemoveFolder;
        const std::string folder = trimmed(arguments);
        const bool quoted = folder.size() >= 2 && folder.front() == '"' && folder.back() == '"';
        // The quotes are removed only when they stand at both ends; escapes are read either way.
        command.argument = withEscapesRead(quoted ? std::string_view(folder).substr(1, folder.size() - 2) : folder);
    } else {
        command.kind = ScriptCommand::Kind::Unknown;
    }
    return command;
}

#pragma once

// The join script's text as both of its sides read it: the program writes every path through
// QuotedScriptPath, and the interpreter reads every line back through ParseScriptLine. Plain C++
// over byte strings (paths are the file system's bytes), shared by the program, the interpreter
// and the tests.

#include <string>
#include <string_view>
#include <vector>

// The path between double quotes, every "%" doubled and every byte that would end the quotes or
// the line written as an escape ("%22", "%0D", "%0A"), so that ParseScriptLine gives it back
// unchanged.
std::string QuotedScriptPath(std::string_view path);

// True when the path survives QuotedScriptPath and ParseScriptLine unchanged: anything but NUL.
bool ScriptPathCarriable(std::string_view path);

// The line with every "%%" read as one "%".
std::string withSinglePercents(std::string_view line);

// One script line as the interpreter understands it.
struct ScriptCommand {
    enum class Kind { Empty, Echo, Cls, Exit, Copy, RemoveFolder, Unknown, Invalid };
    Kind kind = Kind::Empty;
    // "@" before the command: not echoed.
    bool quiet = false;
    // The command after "@" and blanks, percents read: what "echo on" shows.
    std::string text;
    // The first word as written.
    std::string word;
    // Echo: what follows the word; rmdir: the folder.
    std::string argument;
    // Copy: the sources joined by "+", then the destination.
    std::vector<std::string> sources;
    std::string destination;
    // Invalid: the reason, as the interpreter reports it.
    std::string error;
};

// Reads one line of a script (without its line end): "%%" as "%", the command word in any case.
ScriptCommand ParseScriptLine(std::string_view line);

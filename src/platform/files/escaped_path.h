#pragma once

#include <string>
#include <string_view>

// A path's bytes as a message shows them, in plain C++ so that the interpreter's report and the
// program's messages show a name alike: valid UTF-8 as it reads, every other byte, every control
// character and the invisible byte-order mark as \xNN, a backslash as \\. A name holding a line
// feed thus stays on its line, and two names never show alike.
std::string EscapedPathText(std::string_view path);

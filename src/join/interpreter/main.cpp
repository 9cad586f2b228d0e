// The join script's interpreter: runs a script of copy commands line by line, detached from the
// program that wrote it.
#include "script_commands.h"

#include <cstdio>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct ScriptLine {
    std::string text;
    off_t next = 0;
};

// Opens the script afresh and reads the line starting at offset: a script deleted meanwhile, or
// one that has no more lines, ends the run.
std::optional<ScriptLine> readLineAt(const char *scriptPath, off_t offset)
{
    const int fd = ::open(scriptPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    ScriptLine line;
    char block[4096];
    bool ended = false;
    off_t position = offset;
    while (!ended) {
        const ssize_t got = ::pread(fd, block, sizeof block, position);
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got && !ended; ++i) {
            ended = block[i] == '\n';
            if (!ended)
                line.text += block[i];
        }
        position += got;
    }
    ::close(fd);
    const off_t consumed = off_t(line.text.size()) + (ended ? 1 : 0);
    if (consumed == 0)
        return std::nullopt;
    line.next = offset + consumed;
    if (!line.text.empty() && line.text.back() == '\r')
        line.text.pop_back();
    return line;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s SCRIPT\n", argv[0]);
        return 2;
    }
    ScriptCommands commands;
    off_t offset = 0;
    while (const std::optional<ScriptLine> line = readLineAt(argv[1], offset)) {
        offset = line->next;
        if (commands.run(withSinglePercents(line->text)) == ScriptCommands::Next::Exit)
            break;
    }
    return 0;
}

#pragma once

#include <string>

// Runs the commands a join script holds, the way the Windows command interpreter runs them:
// "@echo off", "echo TEXT", "cls", "exit", "Copy /b "A"+"B" "D"" and "rmdir P".
class ScriptCommands {
public:
    enum class Next { Continue, Exit };

    // Runs one script line ("%%" already read as "%"). A failing command reports to standard
    // output and the run goes on.
    Next run(const std::string &line);

private:
    void echo(const std::string &argument);
    void copy(const std::string &arguments);
    void removeFolder(const std::string &arguments);

    bool m_echoOn = true;
};

// The line with every "%%" read as one "%".
std::string withSinglePercents(const std::string &line);

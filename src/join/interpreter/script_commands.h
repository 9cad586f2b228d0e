#pragma once

#include "script_line.h"

#include <string>

// Runs the commands a join script holds, the way the Windows command interpreter runs them:
// "@echo off", "echo TEXT", "cls", "exit", "Copy /b "A"+"B" "D"" and "rmdir P".
class ScriptCommands {
public:
    enum class Next { Continue, Exit };

    // Failures are also written, one line each, to reportFd when it is not -1.
    explicit ScriptCommands(int reportFd = -1) : m_reportFd(reportFd) {}

    // Runs one script line as it stands in the script. A failing command reports (standard
    // output and the report) and the run goes on.
    Next run(const std::string &line);

    // True once any command has failed.
    bool failed() const { return m_failed; }

private:
    void echo(const std::string &argument);
    void copy(const ScriptCommand &command);
    void removeFolder(const std::string &path);
    void fail(const std::string &text);
    void failOn(const std::string &what, const std::string &path, const char *reason);
    bool appendFile(const std::string &source, int destination, const std::string &destinationPath);

    int m_reportFd;
    bool m_echoOn = true;
    bool m_failed = false;
};

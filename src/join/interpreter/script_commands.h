#pragma once

#include "platform/files/new_output.h"
#include "join/interpreter/script_line.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

// Runs the commands a join script holds, the way the Windows command interpreter runs them:
// "@echo off", "echo TEXT", "cls", "exit", "Copy /b "A"+"B" "D"" and "rmdir P".
//
// A copy never writes through the destination's name. It writes a new file (NewOutput) that
// stays open: the copy lines right after it that append to the same destination
// ("Copy /b "D"+"X" "D"") append to that open file, and the file takes the destination's place
// when the next other command comes (or the script ends), only when every one of those copies
// succeeded. A failed or stopped join thus leaves the destination as it was.
class ScriptCommands {
public:
    enum class Next { Continue, Exit };

    // Failures are also written, one line each, to reportFd when it is not -1. The number of
    // bytes copied so far is kept, as one native 64-bit number at its start, in progressFd when it
    // is not -1: brought up to date every few milliseconds and when an output is put in place.
    explicit ScriptCommands(int reportFd = -1, int progressFd = -1) : m_reportFd(reportFd), m_progressFd(progressFd) {}

    // Makes every destination in the folder folderFd (under the destination's last name) instead
    // of the folder its path names now, and records a named partial file in recordFd (-1: none);
    // both stay the caller's.
    void setOutputFolder(int folderFd, int recordFd)
    {
        m_outputFolderFd = folderFd;
        m_recordFd = recordFd;
    }

    // Runs one script line as it stands in the script. A failing command reports (standard
    // output and the report) and the run goes on.
    Next run(const std::string &line);

    // Ends the run: an output still open takes its place.
    void finish();

    // True once any command has failed.
    bool failed() const { return m_failed; }

private:
    void echo(const std::string &argument);
    void copy(const ScriptCommand &command);
    // The sources from first on, each reported when it is not there.
    bool findSources(const std::vector<std::string> &sources, size_t first, std::vector<struct stat> &info);
    bool appendsToOpenOutput(const ScriptCommand &command) const;
    void appendToOpenOutput(const ScriptCommand &command);
    // Appends the sources to the open output; false after reporting the first failure.
    bool appendSources(const std::vector<std::string> &sources, size_t first);
    void putOutputInPlace();
    void countCopied(std::int64_t bytes);
    void writeProgress();
    // Appends a regular file of the size it had when opened, as one version of it.
    bool appendRegularFile(int input, off_t size, int destination, std::string &error);
    void removeFolder(const std::string &path);
    void fail(const std::string &text);
    void failOn(const std::string &what, const std::string &path, const char *reason);
    bool appendFile(const std::string &source, int destination, const std::string &destinationPath);

    // Opens the new file for a destination, in the output folder when one is set.
    std::unique_ptr<NewOutput> createOutput(const std::string &destination, std::string &error) const;
    // The destination as it stands now, looked up where it will be made.
    bool statDestination(const std::string &destination, struct stat &info) const;

    int m_reportFd;
    int m_progressFd;
    int m_outputFolderFd = -1;
    int m_recordFd = -1;
    std::uint64_t m_copied = 0;
    std::chrono::steady_clock::time_point m_progressWritten;
    std::vector<char> m_buffer;
    // The destination being written and its new file; the file is gone once a copy into it failed.
    std::string m_openOutputPath;
    std::unique_ptr<NewOutput> m_openOutput;
    bool m_echoOn = true;
    bool m_failed = false;
};

#pragma once

#include "app/command_line.h"
#include "platform/qt_platform.h"

// Exit statuses of `quillary --join`; a cancel by a signal exits with 128 + the signal's number.
namespace ShellJoinExit {
constexpr int Joined = 0;
constexpr int Failed = 1;
constexpr int BadCommandLine = 2;
} // namespace ShellJoinExit

// Joins the list file's rows into the output as the Join command would, without a window: needs
// a QCoreApplication and no display. Reasons and refusals go to standard error; on a terminal
// (unless quiet) a progress line and a summary too. SIGINT, SIGTERM and SIGHUP cancel the join.
// startWordProcessor makes the word processor sessions of a WORD join. Returns the exit status.
int RunShellJoin(const ShellJoinRequest &request, const WordApplicationFactory &startWordProcessor);

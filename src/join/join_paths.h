#pragma once

#include <QString>

// The user's private folder (mode 0700) that holds each TEXT join's own folder; empty, with the
// reason in whyNot, when it cannot be had.
QString GetWindowsDirectoryPath(QString *whyNot = nullptr);
// The program that runs join scripts, in the program's folder.
QString scriptInterpreterPath();

#pragma once

#include <QString>

// The user's private folder that holds a TEXT join's temporary folders (mode 0700); empty when
// it cannot be had.
QString GetWindowsDirectoryPath();
// Exists exactly while a TEXT join runs; the join script removes it as its last command.
QString markerFolderPath();
// Holds the edited copies, with a trailing separator.
QString copiesFolderPath();
// The join script, beside the program (or in the per-user folder when that is not writable).
QString joinScriptPath();
// The program that runs join scripts, in the program's folder.
QString scriptInterpreterPath();

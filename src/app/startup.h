#pragma once

#include <QString>

// True from the moment start-up hands over to the New List dialog until that dialog has created
// the first list.
extern bool StartingUp;

// Starts the program: the splash, then the main window with its first list, then the tips when
// the user asked for them. The first list is the list file at listFile when one is given and it
// opens; otherwise the New List dialog makes it.
void RunStartup(const QString &listFile = {});
// The hand-over from the splash: the main window, its first list and the tips.
void HandOverToMainWindow(const QString &listFile = {});

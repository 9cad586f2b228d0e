#pragma once

// True from the moment start-up hands over to the New List dialog until that dialog has created
// the first list.
extern bool StartingUp;

// Starts the program: the splash, then the main window with its first list, then the tips when
// the user asked for them.
void RunStartup();
// The hand-over from the splash: the main window, the New List dialog and the tips.
void HandOverToMainWindow();

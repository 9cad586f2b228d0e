#pragma once

// Starts the program: everything up to the main window with its first list.
void RunStartup();

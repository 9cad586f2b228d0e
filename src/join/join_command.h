#pragma once

class MainWindow;

// The join command: checks the list, asks for the output file and joins the list into it.
void StartJoin(MainWindow &mainWindow);

#pragma once

class MainWindow;

// Opens the list info window over the main window, modal.
void ShowListInfo(MainWindow &mainWindow);

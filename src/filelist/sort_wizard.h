#pragma once

class MainWindow;

// Opens the sort wizard over the main window, modal.
void ShowSortWizard(MainWindow &mainWindow);

#pragma once

class MainWindow;

// The New List command: shows the New List dialog modal over the main window.
void ShowNewList(MainWindow &mainWindow);

#pragma once

class MainWindow;

void CopyListItem(MainWindow &mainWindow, int position, bool cut);
void PasteListItem(MainWindow &mainWindow);
void CopyListToClipboard(MainWindow &mainWindow);

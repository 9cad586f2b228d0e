#pragma once

#include <QStringList>

class MainWindow;

void AddFilesFromDialog(MainWindow &mainWindow);
void AddFilesFromDirectory(MainWindow &mainWindow);
// Adds dropped local files and folders in the drop's order.
void AddDroppedFiles(MainWindow &mainWindow, const QStringList &paths);
// The "(Cancel)" link: stops an add in progress after the file in hand.
void CancelAdding(MainWindow &mainWindow);

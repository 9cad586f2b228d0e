#pragma once

class MainWindow;

// The "(Change)" link: switches the list type, offering to save a list with rows first.
void ChangeListType(MainWindow &mainWindow);

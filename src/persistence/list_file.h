#pragma once

#include <QString>

class ListWindow;

// Saves the current list to its file; asks for a name when ask is true or the list has none.
// True when the list was written; a cancelled dialog or a failed save (told to the user)
// leaves the file, ListPath and the caption as they were.
bool SaveListFile(ListWindow &window, bool ask);
// Asks for a list file and makes it the current list.
void OpenListFile(ListWindow &window);
// Makes the list file at path the current list, or says why it cannot; true when loaded.
bool LoadListFile(ListWindow &window, const QString &path);

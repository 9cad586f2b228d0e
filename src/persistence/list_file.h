#pragma once

#include "filelist/file_list.h"

#include <QString>

class ListWindow;

// What became of a list file read into a list.
struct ListFileLoad {
    // Why the file cannot be opened ("Unable to open; ..."); the list is then left as it was.
    QString refusal;
    // Set when the file held more rows than the list keeps, saying so.
    QString cutShortWarning;
};

// Reads the list file at path into list: its type, its first rowLimit rows (NoRowLimit keeps them
// all, for a list no view shows) with relative paths taken from the file's folder, and path as
// the list's file. A list cut short has no file, so that no save writes it over the longer one.
// The totals, the history and the list's unmodified state are left to the caller.
ListFileLoad LoadListRows(FileList &list, const QString &path, qsizetype rowLimit = FileList::MaxRows);

// Saves the current list to its file; asks for a name when ask is true or the list has none.
// True when the list was written; a cancelled dialog or a failed save (told to the user)
// leaves the file, ListPath and the caption as they were.
bool SaveListFile(ListWindow &window, bool ask);
// Asks for a list file and makes it the current list.
void OpenListFile(ListWindow &window);
// Makes the list file at path the current list, or says why it cannot; true when loaded.
bool LoadListFile(ListWindow &window, const QString &path);

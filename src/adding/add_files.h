#pragma once

#include "filelist/list_state.h"

#include <QString>
#include <QStringList>

class ListWindow;

void AddFilesFromDialog(ListWindow &window);
// The adding step of Add File(s): adds the files in the given order, with its progress, its
// cancel and its full-list message; notAdded are the escaped paths of picked files the program
// cannot open by their names, which the user is told about.
void AddFiles(ListWindow &window, const QStringList &paths, const QStringList &notAdded = {});
// WORD when every file is a word-processor document (by its bytes; by its name when it cannot be
// read), else TEXT.
ListType ListTypeForFiles(const QStringList &paths);
void AddFilesFromDirectory(ListWindow &window);
// Adds dropped local files and folders in the drop's order; notAdded are the escaped paths of
// dropped files the program cannot open by their names, which the user is told about.
void AddDroppedFiles(ListWindow &window, const QStringList &paths, const QStringList &notAdded = {});
// The "(Cancel)" link: stops an add in progress after the file in hand.
void CancelAdding(ListWindow &window);

// The names of the folder's own files (no folders, no hidden or special files) that match one of
// the ";"-separated wildcards without regard to case, in the order the sort by name gives:
// chapter2 before chapter10.
// An unreadable or missing folder lists nothing.
QStringList ListFolderFiles(const QString &folder, const QString &pattern);
// The files ListFolderFiles would list but for their names, which the program cannot open as
// text (not valid UTF-8): their paths escaped for a message, in byte order. A folder named as the
// folder browser decodes it (each bad byte as U+FFFD) stands for each folder on disk whose name
// decodes so, all of whose files are such files.
QStringList UnopenableFolderFiles(const QString &folder, const QString &pattern);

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
// Adds the files of a chosen folder that the list type takes, and those of its subfolders when
// IncludeSubfolders() is on; a folder that gives nothing says why.
void AddFilesFromDirectory(ListWindow &window);
// Adds dropped local files in the drop's order, a folder's files as Add Directory does, before
// the row at position `before` (1-based; 0 at the bottom), as one step; notAdded are the escaped
// paths of dropped files the program cannot open by their names, which the user is told about.
void AddDroppedFiles(ListWindow &window, const QStringList &paths, const QStringList &notAdded = {},
                     int before = 0);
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

// Why a folder gives no file to add: it cannot be read, is empty, holds only subfolders (and
// they are left out), or holds no file that the list type takes.
QString WhyFolderGivesNothing(const QString &folder, const QString &pattern, ListType listType, bool subfolders);
// Told once at the end of an add that listed files again: "2 files were already in the list."
QString AlreadyListedMessage(int count);

// Whether Add Directory and dropped folders take in the files of subfolders (natural order within
// each folder, the subfolders in natural order after the folder's own files); remembered in the
// settings file.
bool IncludeSubfolders();
void SetIncludeSubfolders(bool include);

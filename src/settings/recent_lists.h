#pragma once

#include <QStringList>

// The list files last opened or saved, newest first, kept in Settings.ini in a section of their
// own. Each change reads and writes the section under the settings file's lock, so two running
// copies of the program keep each other's entries.
namespace RecentLists {

inline constexpr int Limit = 8;

// The remembered list files, newest first.
QStringList read();
// Puts path first, takes its older place out and drops what falls beyond the limit. A path that
// the file could not give back unchanged (a line break, surrounding blanks, too long) is not
// remembered.
void add(const QString &path);
void remove(const QString &path);
void clear();

} // namespace RecentLists

#pragma once

#include "platform/private_profile.h"

#include <QList>
#include <QString>

// The folder of the program's executable, links resolved.
QString ProgramFolder();
// Settings.ini beside the program, or in the user's configuration folder when the program's
// folder cannot be written.
QString SettingsFilePath();

// The folder for the program's own files: programFolder when it is writable and not an installed
// program's folder (<prefix>/lib/quillary), else configFolder (created as needed, with every
// folder created for it private to the user).
QString WritableFolderFor(const QString &programFolder, const QString &configFolder);
// Settings.ini in WritableFolderFor(); when that is the configuration folder and it holds no
// Settings.ini yet, the distributed one from the program's folder is copied there first; when
// it holds an older copy, its tips and their count are refreshed from the distributed one.
QString SettingsFilePathFor(const QString &programFolder, const QString &configFolder);
// A user's copy made by an older release lacks the tips a newer one distributes: when its
// [Tips] Count or a tip text differs from the distributed file's, those are taken over; every
// other key (ShowAtStartup, the other sections) stays.
void RefreshDistributedTips(const QString &distributed, const QString &userCopy);
// Makes SettingsFilePath() return path (tests); an empty path restores the usual location.
void SetSettingsFilePath(const QString &path);

QString ReadIniString(const QString &section, const QString &key, const QString &path = SettingsFilePath());
// False when the file could not be written; the user is told, once until a write works again.
bool WriteIniString(const QString &section, const QString &key, const QString &value,
                    const QString &path = SettingsFilePath());
// Several keys in one write of the file: all of them or none; failures are told as above.
bool WriteIniStrings(const QList<PrivateProfileEntry> &entries, const QString &path = SettingsFilePath());

// Writes what change makes of the keys it reads, all under the file's lock (see
// UpdatePrivateProfileStrings); told to the user as WriteIniString does.
bool UpdateIniStrings(const PrivateProfileChange &change, const QString &path = SettingsFilePath());

// The folder a file dialog last used, stored under [Commondialog].
QString ReadDialogFolder(const QString &key);
// Stores folder under [Commondialog] when it differs from the folder the dialog started in and
// holds no line break.
void RememberDialogFolder(const QString &key, const QString &initialFolder, const QString &folder);

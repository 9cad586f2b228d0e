#pragma once

#include <QString>

// The folder of the program's executable.
QString ProgramFolder();
// Settings.ini beside the program, or in the user's configuration folder when the program's
// folder cannot be written.
QString SettingsFilePath();
// A folder the program may write its own files to (the program's folder when writable).
QString WritableProgramFolder();

QString ReadIniString(const QString &section, const QString &key, const QString &path = SettingsFilePath());
bool WriteIniString(const QString &section, const QString &key, const QString &value,
                    const QString &path = SettingsFilePath());

// The folder a file dialog last used, stored under [Commondialog].
QString ReadDialogFolder(const QString &key);
// Stores folder under [Commondialog] when it differs from the folder the dialog started in.
void RememberDialogFolder(const QString &key, const QString &initialFolder, const QString &folder);

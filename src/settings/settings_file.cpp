#include "settings/settings_file.h"

#include <QCoreApplication>

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString SettingsFilePath()
{
    return ProgramFolder() + QStringLiteral("/Settings.ini");
}

QString WritableProgramFolder()
{
    return ProgramFolder();
}

QString ReadIniString(const QString &, const QString &, const QString &)
{
    return {};
}

bool WriteIniString(const QString &, const QString &, const QString &, const QString &)
{
    return false;
}

QString ReadDialogFolder(const QString &key)
{
    return ReadIniString(QStringLiteral("Commondialog"), key);
}

void RememberDialogFolder(const QString &key, const QString &initialFolder, const QString &folder)
{
    if (folder != initialFolder)
        WriteIniString(QStringLiteral("Commondialog"), key, folder);
}

#include "settings/settings_file.h"

#include "platform/private_profile.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString settingsFileName = QStringLiteral("Settings.ini");

QString &settingsPathOverride()
{
    static QString path;
    return path;
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

// An installed program's folder belongs to the system: even a user who may write there (root)
// keeps settings and join scripts in the configuration folder.
bool isInstalledProgramFolder(const QString &programFolder)
{
    return programFolder.endsWith(QLatin1Char('/') + QLatin1String(Version::InstalledProgramFolder));
}

} // namespace

QString ProgramFolder()
{
    // The folder of the real file: started through a link such as <prefix>/bin/quillary, the
    // program still finds what lies beside it.
    const QString realFolder = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    return realFolder.isEmpty() ? QCoreApplication::applicationDirPath() : realFolder;
}

QString WritableFolderFor(const QString &programFolder, const QString &configFolder)
{
    if (!isInstalledProgramFolder(programFolder) && QFileInfo(programFolder).isWritable())
        return programFolder;
    QDir().mkpath(configFolder);
    return configFolder;
}

QString SettingsFilePathFor(const QString &programFolder, const QString &configFolder)
{
    const QString folder = WritableFolderFor(programFolder, configFolder);
    const QString path = folder + QLatin1Char('/') + settingsFileName;
    if (folder != programFolder && !QFileInfo::exists(path)) {
        // A first start of an installed program: the user's copy starts as the distributed
        // file, so that the tips are there.
        QFile::copy(programFolder + QLatin1Char('/') + settingsFileName, path);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
    return path;
}

void SetSettingsFilePath(const QString &path)
{
    settingsPathOverride() = path;
}

QString SettingsFilePath()
{
    if (!settingsPathOverride().isEmpty())
        return settingsPathOverride();
    static const QString usual = SettingsFilePathFor(ProgramFolder(), configFolder());
    return usual;
}

QString WritableProgramFolder()
{
    return WritableFolderFor(ProgramFolder(), configFolder());
}

QString ReadIniString(const QString &section, const QString &key, const QString &path)
{
    return ReadPrivateProfileString(section, key, path);
}

bool WriteIniString(const QString &section, const QString &key, const QString &value, const QString &path)
{
    return WritePrivateProfileString(section, key, value, path);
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

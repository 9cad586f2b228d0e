#include "settings/settings_file.h"

#include "platform/platform.h"
#include "platform/private_profile.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {

const QString settingsFileName = QStringLiteral("Settings.ini");

QString &settingsPathOverride()
{
    static QString path;
    return path;
}

const QString tipsSection = QStringLiteral("Tips");
const QString tipCountKey = QStringLiteral("Count");

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

// Creates the folder and each missing folder above it with mode 0700: what we create in the
// user's home is the user's alone.
bool makePrivatePath(const QString &folder)
{
    const QFileInfo info(QDir::cleanPath(folder));
    if (info.isDir())
        return true;
    if (info.isRoot() || !makePrivatePath(info.absolutePath()))
        return false;
    return QDir().mkdir(info.absoluteFilePath(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// An installed program's folder belongs to the system: even a user who may write there (root)
// keeps settings and join scripts in the configuration folder.
bool isInstalledProgramFolder(const QString &programFolder)
{
    return programFolder.endsWith(QLatin1Char('/') + QLatin1String(Version::InstalledProgramFolder));
}

} // namespace

void RefreshDistributedTips(const QString &distributed, const QString &userCopy)
{
    const QString count = ReadPrivateProfileString(tipsSection, tipCountKey, distributed);
    if (count.isEmpty())
        return; // nothing distributed to refresh from
    QList<PrivateProfileEntry> tips{{tipsSection, tipCountKey, count}};
    bool lacking = ReadPrivateProfileString(tipsSection, tipCountKey, userCopy) != count;
    for (int number = 1; number <= count.toShort(); ++number) {
        const QString key = QStringLiteral("Tip") + QString::number(number);
        const QString text = ReadPrivateProfileString(tipsSection, key, distributed);
        if (text.isEmpty())
            break; // a count beyond the stored tips
        tips.append({tipsSection, key, text});
        lacking = lacking || ReadPrivateProfileString(tipsSection, key, userCopy) != text;
    }
    if (lacking)
        WritePrivateProfileStrings(tips, userCopy);
}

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
    makePrivatePath(configFolder);
    return configFolder;
}

QString SettingsFilePathFor(const QString &programFolder, const QString &configFolder)
{
    const QString folder = WritableFolderFor(programFolder, configFolder);
    const QString path = folder + QLatin1Char('/') + settingsFileName;
    if (folder == programFolder)
        return path;
    const QString distributed = programFolder + QLatin1Char('/') + settingsFileName;
    if (QFileInfo::exists(path)) {
        RefreshDistributedTips(distributed, path);
    } else {
        // A first start of an installed program: the user's copy starts as the distributed
        // file, so that the tips are there.
        QFile::copy(distributed, path);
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

QString ReadIniString(const QString &section, const QString &key, const QString &path)
{
    return ReadPrivateProfileString(section, key, path);
}

namespace {

// A window saves several keys in a row: one message until a write works again is enough.
bool toldOnce(bool written, const QString &path, QString failure)
{
    static QSet<QString> told;
    if (written) {
        told.remove(path);
        return true;
    }
    if (!told.contains(path)) {
        told.insert(path);
        // Without a home folder the settings land in a folder below "/", which says little by itself.
        if (qEnvironmentVariableIsEmpty("HOME"))
            failure += QStringLiteral(" (the HOME environment variable is not set)");
        Platform::instance().showMessage(nullptr, QStringLiteral("Unable to save settings; %1: %2").arg(path, failure),
                                         MessageIcon::Exclamation);
    }
    return false;
}

} // namespace

// The write runs before its failure is read: as two arguments of one call, the order in which
// they are evaluated is unspecified, and the reason could be taken before the write gave it.
bool WriteIniString(const QString &section, const QString &key, const QString &value, const QString &path)
{
    QString failure;
    const bool written = WritePrivateProfileString(section, key, value, path, &failure);
    return toldOnce(written, path, failure);
}

bool WriteIniStrings(const QList<PrivateProfileEntry> &entries, const QString &path)
{
    QString failure;
    const bool written = WritePrivateProfileStrings(entries, path, &failure);
    return toldOnce(written, path, failure);
}

bool UpdateIniStrings(const PrivateProfileChange &change, const QString &path)
{
    QString failure;
    const bool written = UpdatePrivateProfileStrings(path, change, &failure);
    return toldOnce(written, path, failure);
}

QString ReadDialogFolder(const QString &key)
{
    return ReadIniString(QStringLiteral("Commondialog"), key);
}

void RememberDialogFolder(const QString &key, const QString &initialFolder, const QString &folder)
{
    // A folder name may hold a line break; such a folder is simply not remembered.
    if (folder != initialFolder && FitsOnOneLine(folder))
        WriteIniString(QStringLiteral("Commondialog"), key, folder);
}

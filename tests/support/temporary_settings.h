#pragma once

#include "settings/settings_file.h"
#include "test_files.h"

#include <QFile>
#include <QTemporaryDir>

// A Settings.ini of the test's own in a temporary folder, used by the program while the object
// lives. The file does not exist until content is given or the program writes it.
class TemporarySettings {
public:
    explicit TemporarySettings(const QByteArray &content = {})
        : path(folder.filePath(QStringLiteral("Settings.ini")))
    {
        if (!content.isNull())
            write(content);
        SetSettingsFilePath(path);
    }
    ~TemporarySettings() { SetSettingsFilePath({}); }

    void write(const QByteArray &content) const { writeFileOrFail(path, content); }
    // Empty while the file does not exist.
    QByteArray bytes() const { return readFileOrEmpty(path); }
    bool exists() const { return QFile::exists(path); }
    QString value(const QString &section, const QString &key) const { return ReadIniString(section, key, path); }

    QTemporaryDir folder;
    const QString path;
};

#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

// A folder in the user's private temporary folder that belongs to this process while the object
// lives. A lock on a file inside it tells a later run whether the owner is still alive, so that
// what a killed program left behind can be found and removed.
class OwnedTempFolder {
public:
    // Creates "<private temporary folder>/<prefix>-XXXXXX"; see isValid().
    explicit OwnedTempFolder(const QString &prefix);
    // Removes the folder and everything in it.
    ~OwnedTempFolder();
    OwnedTempFolder(const OwnedTempFolder &) = delete;
    OwnedTempFolder &operator=(const OwnedTempFolder &) = delete;

    bool isValid() const { return m_lock >= 0; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    // Removes the folders of this prefix whose owner has ended; beforeRemoval is shown each one
    // first, so that the caller can clear up what the folder records.
    static void removeAbandoned(const QString &prefix,
                                const std::function<void(const QString &folder)> &beforeRemoval = {});

private:
    QTemporaryDir m_folder;
    int m_lock = -1;
};

#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A folder in the user's private folder (never anywhere else) that belongs to this process while the object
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
    // Why the folder could not be made.
    const QString &error() const { return m_error; }
    QString path() const { return m_folder ? m_folder->path() : QString(); }
    QString filePath(const QString &name) const { return m_folder ? m_folder->filePath(name) : QString(); }

    // Removes the folders of this prefix whose owner has ended; beforeRemoval is shown each one
    // first, so that the caller can clear up what the folder records.
    static void removeAbandoned(const QString &prefix,
                                const std::function<void(const QString &folder)> &beforeRemoval = {});

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_lock = -1;
    QString m_error;
};

#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class FileList;

// Notices, while the list is shown, files of the list deleted, renamed or replaced on disk: it
// watches the folders of the listed files and has the list look again (CheckMissingFiles) soon
// after one of them changes. A list spread over more folders than the system should watch is
// not watched; the look on the window's activation still serves it.
class ListedFilesWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxFolders = 256;
    // How soon after a change the list looks: a burst of changes costs one look.
    static constexpr int SettleMs = 150;

    explicit ListedFilesWatcher(FileList &list, QObject *parent = nullptr);

    // The folders watched now (none when the list is not shown or spans too many).
    QStringList watchedFolders() const { return m_watcher.directories(); }
    void setActive(bool active);

private:
    void watchListedFolders();

    FileList &m_list;
    QFileSystemWatcher m_watcher;
    QTimer m_rowsChanged;
    QTimer m_folderChanged;
    bool m_active = false;
};

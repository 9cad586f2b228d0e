/*
 * Keeps a QFileSystemWatcher on the folders of the list's rows while active, and has the list run
 * CheckMissingFiles after a folder changes. Two single-shot timers settle bursts. Row insertions,
 * removals and resets restart m_rowsChanged, which gathers the folders once they pause. Directory
 * changes restart m_folderChanged, which triggers the check. Turning the watcher off stops both
 * timers and drops every watched folder.
 */
#include "filelist/listed_files_watcher.h"

#include "filelist/file_list.h"

#include <QSet>

ListedFilesWatcher::ListedFilesWatcher(FileList &list, QObject *parent)
    : QObject(parent), m_list(list)
{
    // An add brings rows one by one: the folders are gathered once it pauses.
    m_rowsChanged.setSingleShot(true);
    m_rowsChanged.setInterval(SettleMs);
    connect(&m_rowsChanged, &QTimer::timeout, this, &ListedFilesWatcher::watchListedFolders);
    m_folderChanged.setSingleShot(true);
    m_folderChanged.setInterval(SettleMs);
    connect(&m_folderChanged, &QTimer::timeout, &m_list, &FileList::CheckMissingFiles);
    // Each change restarts the timer, so a burst of changes gives one check SettleMs after its
    // last change.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_folderChanged, qOverload<>(&QTimer::start));
    const auto rowsChanged = [this] {
        // Row changes are ignored while inactive; setActive(true) gathers the folders at once
        // instead.
        if (m_active)
            m_rowsChanged.start();
    };
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(&m_list, &QAbstractItemModel::modelReset, this, rowsChanged);
}

void ListedFilesWatcher::setActive(bool active)
{
    m_active = active;
    if (active) {
        watchListedFolders();
        return;
    }
    m_rowsChanged.stop();
    m_folderChanged.stop();
    if (const QStringList watched = m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
}

void ListedFilesWatcher::watchListedFolders()
{
    QSet<QString> folders;
    for (const ListRow &row : m_list.rows()) {
        const qsizetype slash = row.path().lastIndexOf(QLatin1Char('/'));
        // Paths are split at '/': a path without one gives no folder, and "/a.txt" gives "/".
        if (slash < 0)
            continue;
        folders.insert(slash == 0 ? QStringLiteral("/") : row.path().left(slash));
        // Past MaxFolders the set is emptied, so the loop below removes every folder watched now
        // and adds none.
        if (folders.size() > MaxFolders) {
            folders.clear();
            break;
        }
    }
    const QStringList watched = m_watcher.directories();
    QStringList gone;
    for (const QString &folder : watched)
        if (!folders.remove(folder))
            gone << folder;
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    // A folder that is not there cannot be watched; its rows are missing already.
    if (!folders.isEmpty())
        m_watcher.addPaths(folders.values());
}

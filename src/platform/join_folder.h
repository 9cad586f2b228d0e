#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// A folder that belongs to one join: a new name inside the user's private folder, mode 0700,
// locked for as long as any copy of this value lives. The lock is what tells a later join (in
// this program or another) that the folder's owner is still alive; the lock goes with the process.
class JoinFolder {
public:
    JoinFolder() = default;

    // Removes the join folders in parent whose owner has gone, then makes a new one. A null
    // folder, with the reason in error, when it cannot.
    static JoinFolder create(const QString &parent, QString *error);

    // The record of the output a join's interpreter makes under a name, kept in its folder; a
    // folder whose owner has gone is removed with that output.
    static const QString partialOutputRecordName;

    // An existing folder taken as it is, without a lock (a join laid out by hand).
    static JoinFolder at(const QString &path);

    bool isNull() const { return m_path.isEmpty(); }
    const QString &path() const { return m_path; }

    // Removes the entries given by their names inside the folder, in order (a file, a link or an
    // empty folder each; nothing is followed), then the folder itself. Whatever else lies inside
    // stays, with the folder.
    void removeEntries(const QStringList &names) const;

private:
    struct Lock;
    QString m_path;
    std::shared_ptr<Lock> m_lock;
};

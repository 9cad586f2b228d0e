#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A folder that belongs to one live process: a new name "<prefix>-XXXXXX" inside a private
// folder, made with mode 0700 and locked from its creation for as long as any copy of this value
// lives. The lock is what tells a later run (of this program or another) that the owner is still
// alive; it goes with the process, however the process ends. Each creation first removes the
// folders of its prefix whose lock nobody holds.
class OwnedFolder {
public:
    enum class Lifetime {
        // Stays until its owner removes it (removeEntries).
        KeptUntilRemoved,
        // Removed with all it holds when the last copy goes.
        RemovedWithLastCopy,
    };
    // Shown each abandoned folder before it goes, so that what it records outside can be cleared.
    using LeftoverCleaner = std::function<void(const QString &folder)>;

    OwnedFolder() = default;

    // Removes the folders of the prefix in parent whose owner has gone, then makes a new one. A
    // null folder, with the reason in error, when it cannot.
    static OwnedFolder create(const QString &parent, const QString &prefix, Lifetime lifetime, QString *error,
                              const LeftoverCleaner &clearLeftovers = {});
    // The same in the program's private cache folder (never anywhere else): a folder others can
    // write to would let them plant folders for the clean-up to act on.
    static OwnedFolder createPrivate(const QString &prefix, Lifetime lifetime, QString *error,
                                     const LeftoverCleaner &clearLeftovers = {});
    // A kept folder "<prefix>-N" (N from 1 to slotCount) in the program's private cache folder: the
    // first one no live process holds, made with mode 0700 when missing and locked for as long as
    // any copy of this value lives; it stays when the last copy goes. One that is not a real
    // folder of the user's, or that others could enter, is never used. Every free slot is first
    // shown to clearLeftovers, as its last holder may have been killed. A null folder, with the
    // reason in error, when none can be had.
    static OwnedFolder claimSlot(const QString &prefix, int slotCount, QString *error,
                                 const LeftoverCleaner &clearLeftovers = {});
    // Removes the folders create() made of the prefix in the program's private cache folder whose
    // owner has gone, as createPrivate does first, for a prefix no longer created.
    static void removeAbandonedPrivate(const QString &prefix, const LeftoverCleaner &clearLeftovers = {});
    // An existing folder taken as it is, without a lock (a join laid out by hand).
    static OwnedFolder at(const QString &path);

    // The record of the output a join makes under a name, kept in its folder; removePartialOutput
    // removes the output it names, as the clean-up of a join folder whose owner has gone.
    static const QString partialOutputRecordName;
    static void removePartialOutput(const QString &folder);

    bool isNull() const { return m_path.isEmpty(); }
    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }

    // Removes the entries given by their names inside the folder, in order (a file, a link or an
    // empty folder each; nothing is followed), then the folder itself. Whatever else lies inside
    // stays, with the folder.
    void removeEntries(const QStringList &names) const;
    // Removes all the folder holds, never following a link nor crossing a mount; the folder and
    // its lock stay.
    void removeContents() const;

private:
    struct Lock;
    QString m_path;
    std::shared_ptr<Lock> m_lock;
};

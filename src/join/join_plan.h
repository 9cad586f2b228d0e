#pragma once

#include "platform/owned_folder.h"

#include <QString>
#include <QStringList>

#include <optional>

// Everything one TEXT join works on: made by the join command (and MakeEditedCopies), written
// into a script by WriteJoinScript and run, watched and cleared away by the Join wizard.
struct JoinPlan {
    // The files joined, in list order: the listed files or their edited copies.
    QStringList sources;
    QString outputPath;
    // The file put between every two files, when that option is on.
    std::optional<QString> insertFile;
    // The join's own folder: its script, marker folder, copies and report live there.
    OwnedFolder folder;
    bool madeCopies = false;

    QString scriptPath() const { return inFolder(QStringLiteral("TempFile.bat")); }
    // Exists while the join runs; the script removes it as its last command.
    QString markerFolder() const { return inFolder(QStringLiteral("qly.tmp")); }
    // With a trailing separator.
    QString copiesFolder() const { return inFolder(QStringLiteral("qly.tmp.files/")); }
    // Where the interpreter writes each command that failed.
    QString reportPath() const { return inFolder(QStringLiteral("report.txt")); }
    // Where the interpreter keeps the number of bytes copied so far (the output itself has no
    // name until the join has succeeded).
    QString progressPath() const { return inFolder(QStringLiteral("progress")); }
    // Where the interpreter records a partial output it makes under a name, before making it.
    QString partialRecordPath() const { return inFolder(OwnedFolder::partialOutputRecordName); }
    // The copy of row r (from 1), named from r alone.
    QString copyPath(int row) const;
    // The copy of the insert file, when an editing option asks for one.
    QString insertCopyPath() const;

    // Removes the join's folder with what the join made in it, and nothing else.
    void removeFolder() const;

private:
    QString inFolder(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }
};

#pragma once

#include <QString>

// The folder "quillary" inside base, made with mode 0700 when missing: a real folder (not a
// link) of the user's that nobody else can enter, in a base of the user's that nobody else can
// write to (else another user could move it away and put a folder of theirs in its place).
// Missing folders of base are made with mode 0700. Empty, with the folder and the reason in
// whyNot, when it cannot be had.
QString MakePrivateFolder(const QString &base, QString *whyNot);

// The user's private folder for the joins' own folders: in the cache folder (on disk, since
// edited copies can be as large as the files joined), else in the runtime folder; never in a
// folder others can write to. Empty, with the reasons in whyNot, when neither can be had.
QString UserPrivateFolder(const QString &cacheFolder, const QString &runtimeFolder, QString *whyNot);

// The program's private cache folder: UserPrivateFolder of the platform's cache and runtime
// folders, which holds the folders of the joins and of the office's profile. Empty, with the
// reason in whyNot, when it cannot be had.
QString PrivateCacheFolder(QString *whyNot = nullptr);

#pragma once

#include <QList>
#include <QString>

#include <functional>

// Reading and writing single keys of a private-profile (INI) file, one call per key:
// section and key names match without regard to case, values come back trimmed and
// unquoted and at most PrivateProfileValueLimit characters long, and a write keeps every
// other line of the file. The file is text in the system's 8-bit encoding with CR LF line ends
// (LF-only files are read too); a UTF-8 byte-order mark at its start is skipped and kept.

inline constexpr int PrivateProfileValueLimit = 254;

// The key's value, or the empty text when the file, the section or the key is missing.
QString ReadPrivateProfileString(const QString &section, const QString &key, const QString &path);

struct PrivateProfileEntry {
    QString section;
    QString key;
    QString value;
};

// True when text holds no line break (CR or LF), so that it cannot start a line of its own.
bool FitsOnOneLine(const QString &text);
// True when value, written and read back, is value again: one line, no surrounding blanks or
// quotes, within the limit.
bool ReadsBackUnchanged(const QString &value);

// Sets the key's value, creating the file, the section and the key as needed; a read-only
// file is made writable first. The file is replaced as a whole (a new file renamed over it)
// while a lock file beside it keeps other writers out, so a failed write leaves the old file
// byte for byte as it was and no other writer's key is lost. Returns false when the file could
// not be written, or when a name or the value holds a line break (nothing is written then);
// failure then receives the reason, when given.
bool WritePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &path, QString *failure = nullptr);
// The same for several keys in one replacement of the file: all of them are written or none.
bool WritePrivateProfileStrings(const QList<PrivateProfileEntry> &entries, const QString &path,
                                QString *failure = nullptr);

// A key's value as the file holds it while an update has it locked.
using PrivateProfileLookup = std::function<QString(const QString &section, const QString &key)>;
using PrivateProfileChange = std::function<QList<PrivateProfileEntry>(const PrivateProfileLookup &)>;
// Reads keys and writes the entries that change makes of them, all under one hold of the lock:
// no other writer's keys change between the read and the write. As above otherwise.
bool UpdatePrivateProfileStrings(const QString &path, const PrivateProfileChange &change,
                                 QString *failure = nullptr);

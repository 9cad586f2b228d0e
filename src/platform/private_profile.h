#pragma once

#include <QString>

// Reading and writing single keys of a private-profile (INI) file, one call per key:
// section and key names match without regard to case, values come back trimmed and
// unquoted and at most PrivateProfileValueLimit characters long, and a write keeps every
// other line of the file. The file is text in the system's 8-bit encoding with CR LF line ends
// (LF-only files are read too).

inline constexpr int PrivateProfileValueLimit = 254;

// The key's value, or the empty text when the file, the section or the key is missing.
QString ReadPrivateProfileString(const QString &section, const QString &key, const QString &path);

// Sets the key's value, creating the file, the section and the key as needed; a read-only
// file is made writable first. The file is replaced as a whole (a new file renamed over it),
// so a failed write leaves the old file intact. Returns false when the file could not be written.
bool WritePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &path);

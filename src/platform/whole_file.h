#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Whole files read and written with the system's reason for every failure.

// Opens the file at path for reading without waiting: a FIFO or a device (which could block for
// good, or never end) is refused, and so is anything else that is not a regular file. Returns
// the reason it cannot be read ("not a regular file", or the system's own), or an empty text
// with file open on it.
QString OpenRegularFileForReading(QFile &file, const QString &path);

// Replaces the file at path (a link's target) with bytes, or leaves it exactly as it was: a new
// file beside it (the old file's mode, else 0666 less the umask) is written, flushed to disk and
// renamed over it. Returns the system's reason when any step failed (nothing new is left then), or an empty
// text.
QString ReplaceFileWhole(const QString &path, const QByteArray &bytes);

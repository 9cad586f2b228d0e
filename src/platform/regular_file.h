#pragma once

#include <QString>

class QFile;

// Opens the file at path for reading without waiting: a FIFO or a device (which could block for
// good, or never end) is refused, and so is anything else that is not a regular file. Returns
// the reason it cannot be read ("not a regular file", or the system's own), or an empty text
// with file open on it.
QString OpenRegularFileForReading(QFile &file, const QString &path);

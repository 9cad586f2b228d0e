#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "settings/editing_options.h"

// Small helpers shared by the join tests.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Editing options with each strip or insert option on when its value is given.
inline EditingOptions editingOptions(const QString &first, const QString &last, bool skipFirstFile,
                                     const QString &insert = {})
{
    EditingOptions options;
    options.stripFirstLines = !first.isEmpty();
    options.stripFirstLinesValue = first;
    options.stripLastLines = !last.isEmpty();
    options.stripLastLinesValue = last;
    options.skipFirstFile = skipFirstFile;
    options.insertBetweenFiles = !insert.isEmpty();
    options.insertBetweenFilesValue = insert;
    return options;
}

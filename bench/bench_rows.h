#pragma once
// Rows and measurements shared by the list benchmarks.
#include "filelist/file_list.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// A pool of real files that the rows cycle through, so that every row is read from disk.
inline const QStringList &realFiles()
{
    static QTemporaryDir dir;
    static QStringList paths = [] {
        QStringList made;
        for (int i = 0; i < 1000; ++i) {
            const QString path = dir.filePath(QStringLiteral("file%1.txt").arg(i));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(1000 + i * 37, 'x'));
            made << path;
        }
        return made;
    }();
    return paths;
}

inline QList<ListRow> filledRows(int count)
{
    FileList list;
    for (int i = 0; i < count; ++i)
        list.AppendListItem(realFiles().at(i % realFiles().size()) + QStringLiteral("?%1").arg(i));
    return list.rows();
}

inline qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto match = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)")).match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

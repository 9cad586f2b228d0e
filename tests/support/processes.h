#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/types.h>

// The processes whose command line mentions text (a private folder, a profile): what a join
// started and must have ended.
inline QList<pid_t> processesMentioning(const QString &text)
{
    QList<pid_t> found;
    for (const QString &pid : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile commandLine("/proc/" + pid + "/cmdline");
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(text.toUtf8()))
            found << pid_t(pid.toInt());
    }
    return found;
}

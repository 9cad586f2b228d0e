#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// Whole files, as the tests and the fuzz targets read and write them.

// A whole file's bytes, or "<missing>" when it cannot be read: a comparison with any content the
// file should have fails, and says why.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A whole file's bytes, or nothing when it cannot be read: for a file that may be absent, where
// absent and empty mean the same.
inline QByteArray readFileOrEmpty(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a whole file over whatever was there; whether every byte reached it. For a check of its
// own (QVERIFY(writeFile(...))) where a failure must end the caller.
[[nodiscard]] inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
           && file.flush();
}

// Writes a whole file, failing the running test when it cannot: for helpers that return
// something else, and for setup where the test's own checks then fail on what is missing.
inline void writeFileOrFail(const QString &path, const QByteArray &bytes)
{
    QVERIFY2(writeFile(path, bytes), qPrintable(QStringLiteral("cannot write ") + path));
}

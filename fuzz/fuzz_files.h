#pragma once

#include "test_files.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: a failed expectation that libFuzzer reports as a crash, a
// throwaway folder for the files a target writes, and the tests' whole-file reading and writing.

// Reports what went wrong and aborts, so that libFuzzer keeps the input that did it.
[[noreturn]] inline void fuzzFailure(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "FUZZ EXPECTATION FAILED: %s\n%s\n", what, qPrintable(detail));
    std::abort();
}

inline void expect(bool holds, const char *what, const QString &detail = {})
{
    if (!holds)
        fuzzFailure(what, detail);
}

// One folder for the whole run, removed when the process ends.
inline const QString &throwawayFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quillary-fuzz-XXXXXX"));
    static const QString path = folder.isValid() ? folder.path() : (fuzzFailure("no throwaway folder"), QString());
    return path;
}

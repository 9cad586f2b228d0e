#pragma once

#include <QString>

// A file of the test documents folder (word-processor documents written by the word processor
// itself, and zips that are none; see its README), by its name.
inline QString testDocument(const QString &name)
{
    return QStringLiteral(TEST_DOCUMENTS_FOLDER "/") + name;
}

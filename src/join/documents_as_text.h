#pragma once

#include <QString>
#include <QStringList>

class FileList;

// A TEXT join writes its files' bytes one after another: for word-processor documents that makes
// a file no word processor opens. These find such documents in a TEXT list and say so.

// The listed files of a TEXT list that are word-processor documents by their bytes, in list
// order, as their paths on disk escaped for a message; none for a list of another type. Files
// that cannot be read are left to the join's own refusal.
QStringList DocumentsInTextList(const FileList &list);
// "<name> and <name> are word-processor documents; joined as text they make a file no word
// processor opens.", naming the first few by their file names.
QString DocumentsAsTextWarning(const QStringList &documents);

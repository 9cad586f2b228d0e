#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The word-processor documents the program joins as WORD documents: the one list of their types
// that the dialogs, Add Directory and the start from the command line share, and the test of a
// file's bytes that tells a document whatever its name says.

// The documents' suffixes, lower case and without the dot, in the order the dialogs list them.
const QStringList &WordDocumentSuffixes();
// Their wildcards for a filter or folder pattern: "*.doc;*.docx;...".
QString WordDocumentWildcards();
// True when the name ends in one of the suffixes, in any letter case.
bool HasWordDocumentSuffix(const QString &path);

// What the file's first bytes (and, for a zip or compound file, its directory) say: a zip whose
// main part is a word-processing one (Office Open XML by its content types, OpenDocument text by
// its mimetype entry), a compound file holding a Word document stream, Rich Text, or flat
// OpenDocument text. Reads a bounded part of the file. Nothing when the file cannot be opened or
// read; a file that is not a regular one (a folder, a pipe) is no document.
std::optional<bool> IsWordDocumentByContent(const QByteArray &pathOnDisk);
// The same for a regular file already open for reading (fd, left open) of size bytes, read at
// chosen offsets.
std::optional<bool> IsWordDocumentInOpenFile(int fd, qint64 size);
// The same for a path held as text.
std::optional<bool> IsWordDocumentByContent(const QString &path);
// By content; a file that cannot be read is judged by its name.
bool IsWordDocument(const QString &path);

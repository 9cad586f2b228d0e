#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// A Linux name is any bytes but "/" and NUL; the program holds paths as text. These tell which
// names survive that, and show the others as they are on disk.

// True when the name, read as text and written back, gives the same bytes: the program can open
// the file by its name. Names that are not valid UTF-8 cannot.
bool NameOpensAsText(QByteArrayView name);

// The bytes for a message: valid UTF-8 as it reads, every other byte and every control
// character as \xNN, a backslash as \\, so that two names never show alike.
QString EscapedPath(QByteArrayView path);

// Escaped paths for a message, one a line ("\r" between them): the first ten, then "and N more"
// for the rest.
QString PathLines(const QStringList &escapedPaths);

// "N files were not added because their names are not valid UTF-8:" and the escaped paths, at
// most a few of them by name.
QString NotAddedMessage(const QStringList &escapedPaths);

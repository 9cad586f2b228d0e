#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QDateTime;

// The texts of the list's columns as the list shows them, shared by the windows and commands
// that show or make rows. (The size cell's text is size_text's.)

// The column headers, one per cell: "Filename", "Filesize", "Date Modified", "Filepath".
const QStringList &ListColumnHeaders();

// The name cell of a path: what follows its last separator.
QString FileNameOfPath(const QString &path);

// The date cell of a moment: the short date with the full year, then the time unless it is
// midnight.
QString DateCellText(const QDateTime &moment);

// The locale that writes and reads back the size and date texts: the user's, with digits grouped.
QLocale ListLocale();

#pragma once

#include "filelist/file_list.h"

#include <QList>

// For each row, whether its path names what a directory search for ordinary files finds: a
// regular file (a link to one counts), not missing, not a folder, not hidden (a name starting
// with a dot). Rows come in runs of one folder; each run's folder is opened once, and a long run
// reads the folder's names once instead of asking the kernel about each row.
QList<bool> VisibleFiles(const QList<ListRow> &rows);

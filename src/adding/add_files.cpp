#include "adding/add_files.h"

void AddFilesFromDialog(MainWindow &)
{
}

void AddFilesFromDirectory(MainWindow &)
{
}

void AddDroppedFiles(MainWindow &, const QStringList &)
{
}

void CancelAdding(MainWindow &)
{
}

#include "persistence/list_file.h"

void SaveListFile(MainWindow &, bool)
{
}

void OpenListFile(MainWindow &)
{
}

#include "persistence/clipboard_transfer.h"

void CopyListItem(MainWindow &, int, bool)
{
}

void PasteListItem(MainWindow &)
{
}

void CopyListToClipboard(MainWindow &)
{
}

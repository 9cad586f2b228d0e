#pragma once

class ListWindow;

#include <QList>

// Puts the rows at these positions (1-based) on the clipboard in list order, and removes them
// when cut; one row gives exactly the one-row entry.
void CopyListItems(ListWindow &window, const QList<int> &positions, bool cut);
// Appends every row of the clipboard's entries, in their order, and selects them.
void PasteListItem(ListWindow &window);
void CopyListToClipboard(ListWindow &window);

#pragma once

class ListWindow;

void CopyListItem(ListWindow &window, int position, bool cut);
void PasteListItem(ListWindow &window);
void CopyListToClipboard(ListWindow &window);

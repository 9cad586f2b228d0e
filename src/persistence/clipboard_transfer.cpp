#include "persistence/clipboard_transfer.h"

#include "app/main_window.h"
#include "persistence/clipboard_format.h"
#include "platform/platform.h"

void CopyListItem(MainWindow &mainWindow, int position, bool cut)
{
    FileList &list = mainWindow.fileList();
    if (!list.isValidPosition(position))
        return;
    Platform::instance().setClipboardText(clipboardEntry(list.rows().at(position - 1)));
    if (cut)
        list.RemoveListItem(position);
}

void PasteListItem(MainWindow &mainWindow)
{
    const std::optional<QString> path = clipboardEntryPath(Platform::instance().clipboardText());
    if (!path) {
        Platform::instance().showMessage(&mainWindow, QStringLiteral("Invalid Clipboard Entry."),
                                         MessageIcon::Exclamation);
        return;
    }
    FileList &list = mainWindow.fileList();
    list.AppendListItem(*path);
    mainWindow.selectRow(list.count());
    list.UpdateListInfo();
}

void CopyListToClipboard(MainWindow &mainWindow)
{
    const FileList &list = mainWindow.fileList();
    if (list.count() == 0)
        return;
    Platform::instance().setClipboardText(listClipboardText(list.rows()));
}

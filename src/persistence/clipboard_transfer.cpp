#include "persistence/clipboard_transfer.h"

#include "adding/add_files.h"
#include "app/main_window.h"
#include "persistence/clipboard_format.h"
#include "persistence/list_file_format.h"
#include "platform/platform.h"

void CopyListItem(MainWindow &mainWindow, int position, bool cut)
{
    FileList &list = mainWindow.fileList();
    if (!list.isValidPosition(position))
        return;
    const ListRow &row = list.rows().at(position - 1);
    // Such an entry would paste another path than this one; a cut would lose the row.
    if (!isStorableRow(row)) {
        Platform::instance().showMessage(
            &mainWindow, QStringLiteral("Unable to copy; a clipboard entry cannot hold this path:\r") + row.path(),
            MessageIcon::Exclamation);
        return;
    }
    Platform::instance().setClipboardText(clipboardEntry(row));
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
    if (!list.AppendListItem(*path)) {
        ShowListFullMessage(mainWindow);
        return;
    }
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

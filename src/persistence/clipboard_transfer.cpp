#include "persistence/clipboard_transfer.h"

#include "adding/add_files.h"
#include "filelist/list_window.h"
#include "persistence/clipboard_format.h"
#include "persistence/list_file_format.h"
#include "platform/platform.h"

#include <QDir>

void CopyListItem(ListWindow &window, int position, bool cut)
{
    FileList &list = window.fileList();
    if (!list.isValidPosition(position))
        return;
    const ListRow &row = list.rows().at(position - 1);
    // Such an entry would paste another path than this one; a cut would lose the row.
    if (!isStorableRow(row)) {
        Platform::instance().showMessage(
            window.dialogParent(),
            QStringLiteral("Unable to copy; a clipboard entry cannot hold this path:\r") + row.path(),
            MessageIcon::Exclamation);
        return;
    }
    Platform::instance().setClipboardText(clipboardEntry(row));
    if (cut)
        list.RemoveListItem(position);
}

void PasteListItem(ListWindow &window)
{
    const std::optional<QString> path = clipboardEntryPath(Platform::instance().clipboardText());
    // An entry we wrote always names a whole path; a relative one would be read against whatever
    // folder the program happens to run in.
    if (!path || QDir::isRelativePath(*path)) {
        Platform::instance().showMessage(window.dialogParent(), QStringLiteral("Invalid Clipboard Entry."),
                                         MessageIcon::Exclamation);
        return;
    }
    FileList &list = window.fileList();
    if (!list.AppendListItem(*path)) {
        ShowListFullMessage(window);
        return;
    }
    window.selectRow(list.count());
    list.UpdateListInfo();
}

void CopyListToClipboard(ListWindow &window)
{
    const FileList &list = window.fileList();
    if (list.count() == 0)
        return;
    Platform::instance().setClipboardText(listClipboardText(list.rows()));
}

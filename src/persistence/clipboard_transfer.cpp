#include "persistence/clipboard_transfer.h"

#include "filelist/list_window.h"
#include "persistence/clipboard_format.h"
#include "persistence/list_file_format.h"
#include "platform/platform.h"

#include <QDir>

#include <algorithm>

namespace {

// An entry we wrote always names a whole path; a relative one would be read against whatever
// folder the program happens to run in.
bool allPathsAbsolute(const QStringList &paths)
{
    return std::none_of(paths.cbegin(), paths.cend(), [](const QString &path) { return QDir::isRelativePath(path); });
}

} // namespace

void CopyListItems(ListWindow &window, const QList<int> &positions, bool cut)
{
    FileList &list = window.fileList();
    QList<int> valid;
    QList<ListRow> rows;
    for (const int position : positions) {
        if (!list.isValidPosition(position) || valid.contains(position))
            continue;
        valid.append(position);
    }
    std::sort(valid.begin(), valid.end());
    for (const int position : valid) {
        const ListRow &row = list.rows().at(position - 1);
        // Such an entry would paste another path than this one; a cut would lose the row.
        if (!isStorableRow(row)) {
            Platform::instance().showMessage(
                window.dialogParent(),
                QStringLiteral("Unable to copy; a clipboard entry cannot hold this path:\r") + row.path(),
                MessageIcon::Exclamation);
            return;
        }
        rows.append(row);
    }
    if (rows.isEmpty())
        return;
    Platform::instance().setClipboardText(clipboardEntries(rows));
    if (cut) {
        const FileList::Step step(list, QStringLiteral("Cut Item"));
        list.RemoveListItems(valid);
    }
}

void PasteListItem(ListWindow &window)
{
    // One more entry than a list holds is enough to tell that the paste does not fit.
    const std::optional<QStringList> paths =
        clipboardEntryPaths(Platform::instance().clipboardText(), FileList::MaxRows + 1);
    if (!paths || !allPathsAbsolute(*paths)) {
        Platform::instance().showMessage(window.dialogParent(), QStringLiteral("Invalid Clipboard Entry."),
                                         MessageIcon::Exclamation);
        return;
    }
    FileList &list = window.fileList();
    const FileList::Step step(list, QStringLiteral("Paste Item"));
    QList<int> pasted;
    bool full = false;
    for (const QString &path : *paths) {
        full = !list.AppendListItem(path);
        if (full)
            break;
        pasted.append(list.count());
    }
    if (!pasted.isEmpty())
        window.selectRows(pasted);
    list.UpdateListInfo();
    if (full)
        Platform::instance().showMessage(window.dialogParent(), FileList::fullListMessage(),
                                         MessageIcon::Exclamation);
}

void CopyListToClipboard(ListWindow &window)
{
    const FileList &list = window.fileList();
    if (list.count() == 0)
        return;
    Platform::instance().setClipboardText(listClipboardText(list.rows()));
}

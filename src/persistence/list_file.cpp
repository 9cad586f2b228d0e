#include "persistence/list_file.h"

#include "filelist/list_cells.h"
#include "filelist/list_window.h"
#include "persistence/list_file_format.h"
#include "platform/platform.h"
#include "platform/whole_file.h"
#include "settings/recent_lists.h"
#include "settings/settings_file.h"

#include <QDir>

namespace {

enum class ListDialog { Save, Open };

// Shows the Save or Open List dialog and remembers its folder; empty when cancelled.
QString chooseListFile(ListWindow &window, ListDialog kind)
{
    const bool save = kind == ListDialog::Save;
    // One folder for list files, whichever dialog used it last: a list saved is found again.
    const QString key = QStringLiteral("ListFiles");
    FileDialogRequest request;
    request.title = save ? QStringLiteral("Save List") : QStringLiteral("Open List");
    // A list saved under another name can still be opened; a typed name without a suffix is
    // saved with the list suffix, so that it shows under the list filter.
    request.filter = save ? QStringLiteral("QLY Files|*.qly") : QStringLiteral("QLY Files|*.qly|All Files|*");
    request.addFilterSuffix = save;
    request.initialFolder = ReadDialogFolder(key);
    // The list filter comes first: the shared dialog's remembered pair is another dialog's.
    request.filterIndex = 1;
    Platform &platform = Platform::instance();
    const FileDialogResult result =
        save ? platform.saveFile(window.dialogParent(), request) : platform.openFile(window.dialogParent(), request);
    window.setDialogFilterIndex(result.filterIndex);
    if (result.cancelled())
        return {};
    const QString path = result.paths.constFirst();
    RememberDialogFolder(key, request.initialFolder, path.left(path.lastIndexOf(QDir::separator()) + 1));
    return path;
}

void showWarning(ListWindow &window, const QString &text)
{
    Platform::instance().showMessage(window.dialogParent(), text, MessageIcon::Exclamation);
}

// Writes the file anew and renames it over the target only once every byte is written, so a
// failed save leaves the old file as it was.
bool writeListFile(ListWindow &window, const QString &target)
{
    const FileList &list = window.fileList();
    const QString failure = ReplaceFileWhole(target, listFileBytes(list.listType(), list.rows()));
    if (!failure.isEmpty())
        showWarning(window, QStringLiteral("Unable to save; %1: %2").arg(target, failure));
    return failure.isEmpty();
}

QString cutShortWarning(qsizetype rowsInFile, qsizetype rowsKept)
{
    const QLocale locale = ListLocale();
    return QStringLiteral("This list file holds %1 files; a list holds at most %2. Only the first %2 were opened.")
        .arg(locale.toString(rowsInFile), locale.toString(rowsKept));
}

} // namespace

ListFileLoad LoadListRows(FileList &list, const QString &path, qsizetype rowLimit)
{
    ListFileContents contents = readListFileAt(path, rowLimit);
    if (QString refusal = listFileRefusal(path, contents); !refusal.isEmpty())
        return {std::move(refusal), {}};
    const qsizetype rowsKept = contents.rows.size();
    const bool cut = contents.rowsInFile > rowsKept;
    list.SetListType(contents.listType);
    if (rowLimit > FileList::MaxRows)
        list.setRowsBeyondLimit(std::move(contents.rows));
    else
        list.setRows(std::move(contents.rows));
    list.setListPath(cut ? QString() : path);
    return {{}, cut ? cutShortWarning(contents.rowsInFile, rowsKept) : QString()};
}

bool SaveListFile(ListWindow &window, bool ask)
{
    FileList &list = window.fileList();
    const qsizetype unstorable = firstUnstorableRow(list.rows());
    if (unstorable >= 0) {
        showWarning(window, QStringLiteral("Unable to save; a list file cannot hold this path:\r")
                                    + list.rows().at(unstorable).path());
        return false;
    }
    QString target = list.ListPath();
    if (target.isEmpty() || ask)
        target = chooseListFile(window, ListDialog::Save);
    if (target.isEmpty() || !writeListFile(window, target))
        return false;
    list.setListPath(target);
    list.setUnmodified();
    RecentLists::add(target);
    return true;
}

void OpenListFile(ListWindow &window)
{
    const QString path = chooseListFile(window, ListDialog::Open);
    if (!path.isEmpty())
        LoadListFile(window, path);
}

bool LoadListFile(ListWindow &window, const QString &path)
{
    FileList &list = window.fileList();
    const ListFileLoad load = LoadListRows(list, path);
    if (!load.refusal.isEmpty()) {
        showWarning(window, load.refusal);
        return false;
    }
    list.UpdateListInfo();
    list.setUnmodified();
    // The keys act on a row in sight from the start.
    window.selectRow(1);
    if (!load.cutShortWarning.isEmpty())
        showWarning(window, load.cutShortWarning);
    else
        RecentLists::add(path);
    return true;
}

#include "persistence/list_file.h"

#include "app/main_window.h"
#include "persistence/list_file_format.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

enum class ListDialog { Save, Open };

// Shows the Save or Open List dialog and remembers its folder; empty when cancelled.
QString chooseListFile(MainWindow &mainWindow, ListDialog kind)
{
    const bool save = kind == ListDialog::Save;
    const QString key = save ? QStringLiteral("SaveList") : QStringLiteral("OpenList");
    FileDialogRequest request;
    request.title = save ? QStringLiteral("Save List") : QStringLiteral("Open List");
    request.filter = QStringLiteral("QLY Files|*.qly");
    request.initialFolder = ReadDialogFolder(key);
    // The filter has one pair: the shared dialog's remembered pair cannot exist in it.
    request.filterIndex = 1;
    Platform &platform = Platform::instance();
    const FileDialogResult result =
        save ? platform.saveFile(&mainWindow, request) : platform.openFile(&mainWindow, request);
    mainWindow.setDialogFilterIndex(result.filterIndex);
    if (result.cancelled())
        return {};
    const QString path = result.paths.constFirst();
    RememberDialogFolder(key, request.initialFolder, path.left(path.lastIndexOf(QDir::separator()) + 1));
    return path;
}

void showWarning(MainWindow &mainWindow, const QString &text)
{
    Platform::instance().showMessage(&mainWindow, text, MessageIcon::Exclamation);
}

// Writes the file anew and renames it over the target, so a failed save leaves the old file.
bool writeListFile(MainWindow &mainWindow, const QString &target)
{
    const FileList &list = mainWindow.fileList();
    QSaveFile file(target);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(listFileBytes(list.listType(), list.rows()));
        if (file.commit())
            return true;
    }
    showWarning(mainWindow, QStringLiteral("Unable to save; ") + file.errorString());
    return false;
}

} // namespace

void SaveListFile(MainWindow &mainWindow, bool ask)
{
    FileList &list = mainWindow.fileList();
    const qsizetype unstorable = firstUnstorableRow(list.rows());
    if (unstorable >= 0) {
        showWarning(mainWindow, QStringLiteral("Unable to save; a list file cannot hold this path:\r")
                                    + list.rows().at(unstorable).path());
        return;
    }
    QString target = list.ListPath();
    if (target.isEmpty() || ask)
        target = chooseListFile(mainWindow, ListDialog::Save);
    if (target.isEmpty())
        return;
    if (writeListFile(mainWindow, target))
        list.setListPath(target);
}

void OpenListFile(MainWindow &mainWindow)
{
    const QString path = chooseListFile(mainWindow, ListDialog::Open);
    if (!path.isEmpty())
        LoadListFile(mainWindow, path);
}

bool LoadListFile(MainWindow &mainWindow, const QString &path)
{
    QFile file(path);
    // A file that cannot be read has no header that matches.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    ListFileContents contents = readListFileBytes(bytes);
    switch (contents.status) {
    case ListFileContents::Status::InvalidFile:
        showWarning(mainWindow, QStringLiteral("Unable to open; Invalid File!"));
        return false;
    case ListFileContents::Status::InvalidListType:
        showWarning(mainWindow, QStringLiteral("Unable to open; Invalid List Type!"));
        return false;
    case ListFileContents::Status::Ok:
        break;
    }
    FileList &list = mainWindow.fileList();
    list.SetListType(contents.listType);
    list.setRows(std::move(contents.rows));
    list.setListPath(path);
    list.UpdateListInfo();
    return true;
}

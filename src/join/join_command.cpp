#include "join/join_command.h"

#include "adding/add_files.h"
#include "app/main_window.h"
#include "join/edited_copies.h"
#include "join/join_options.h"
#include "join/join_paths.h"
#include "join/join_script.h"
#include "join/join_wizard.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

namespace {

const QString dialogKey = QStringLiteral("JoinFiles");
const QString outputIsASource = QStringLiteral("the output file is one of the files to be joined!");
constexpr qsizetype unreadableNamedAtMost = 10;

void refuse(MainWindow &mainWindow, const QString &reason)
{
    Platform::instance().showMessage(&mainWindow, QStringLiteral("Unable to join; ") + reason, MessageIcon::Exclamation);
}

QString outputFilter(const QString &listType)
{
    if (listType == QLatin1String("TEXT"))
        return QStringLiteral("TEXT File|*.txt");
    if (listType == QLatin1String("WORD"))
        return QStringLiteral("WORD File|*.doc");
    return {};
}

// Asks for the output file and remembers its folder; empty when the user cancelled.
QString askOutputPath(MainWindow &mainWindow)
{
    const QString initialFolder = ReadDialogFolder(dialogKey);
    FileDialogRequest request;
    request.title = QStringLiteral("Create Output File");
    request.filter = outputFilter(mainWindow.fileList().listType());
    request.initialFolder = initialFolder;
    const FileDialogResult result = Platform::instance().saveFile(&mainWindow, request);
    if (result.cancelled())
        return {};
    mainWindow.setDialogFilterIndex(result.filterIndex);
    const QString outputPath = result.paths.constFirst();
    RememberDialogFolder(dialogKey, initialFolder, outputPath.left(outputPath.lastIndexOf(QLatin1Char('/')) + 1));
    return outputPath;
}

// Same file after following links: the same device and inode.
bool sameFile(const QString &a, const QString &b)
{
    struct stat infoA {};
    struct stat infoB {};
    return ::stat(QFile::encodeName(a).constData(), &infoA) == 0 && ::stat(QFile::encodeName(b).constData(), &infoB) == 0
        && infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

// The word processor would save over a document it reads, and a Cancel would then delete it.
bool wordJoinOutputIsASource(const FileList &list, const QString &outputPath)
{
    QStringList sources;
    for (const ListRow &row : list.rows())
        sources << row.path();
    if (const EditingOptions options = JoinEditingOptions(); options.insertBetweenFiles)
        sources << options.insertBetweenFilesValue;
    return std::any_of(sources.cbegin(), sources.cend(),
                       [&outputPath](const QString &source) { return sameFile(source, outputPath); });
}

QStringList unreadable(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            result << path;
    }
    return result;
}

QString unreadableReason(const QStringList &paths)
{
    QStringList named = paths.first(qMin(paths.size(), unreadableNamedAtMost));
    if (paths.size() > unreadableNamedAtMost)
        named << QStringLiteral("and %1 more").arg(paths.size() - unreadableNamedAtMost);
    return QStringLiteral("these files cannot be read:\r") + named.join(QLatin1Char('\r'));
}

// Why a TEXT join of these sources into outputPath would go wrong, or an empty text: the first
// copy would destroy an output that is also a source, a source that cannot be read would be left
// out without a word, and a path the script cannot carry would name another file.
QString textJoinRefusal(const QStringList &sources, const QString &outputPath, bool makesCopies)
{
    for (const QString &source : sources)
        if (sameFile(source, outputPath))
            return outputIsASource;
    if (const QStringList failing = unreadable(sources); !failing.isEmpty())
        return unreadableReason(failing);
    if (GetWindowsDirectoryPath().isEmpty())
        return QStringLiteral("the private folder for temporary files cannot be created.");
    QStringList scriptPaths = sources;
    scriptPaths << outputPath << markerFolderPath();
    if (makesCopies)
        scriptPaths << copiesFolderPath();
    for (const QString &path : std::as_const(scriptPaths))
        if (!ScriptCanCarry(path))
            return QStringLiteral("the path \"%1\" cannot be written into the join script.").arg(path);
    return {};
}

void removeFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        if (!path.isEmpty())
            QFile::remove(path);
}

// Copies (when a strip option is on), FilesToJoin, the script and the marker folder.
// False, after telling the user why, when the join must not start.
bool prepareTextJoin(MainWindow &mainWindow, const QString &outputPath, bool &madeCopies)
{
    const FileList &list = mainWindow.fileList();
    const EditingOptions options = JoinEditingOptions();
    madeCopies = options.stripFirstLines || options.stripLastLines;
    QStringList sources;
    for (const ListRow &row : list.rows())
        sources << row.path();
    if (options.insertBetweenFiles)
        sources << options.insertBetweenFilesValue;
    if (const QString refusal = textJoinRefusal(sources, outputPath, madeCopies); !refusal.isEmpty()) {
        refuse(mainWindow, refusal);
        return false;
    }

    if (madeCopies) {
        if (const QString failure = MakeEditedCopies(mainWindow); !failure.isEmpty()) {
            refuse(mainWindow, failure);
            return false;
        }
    } else {
        FilesToJoin = QStringList{QString()};
        for (const ListRow &row : list.rows())
            FilesToJoin << row.path();
    }
    const QStringList copies = madeCopies ? FilesToJoin : QStringList();

    if (!WriteJoinScript(outputPath)) {
        removeFiles(copies);
        refuse(mainWindow, QStringLiteral("the join script \"%1\" cannot be written.").arg(joinScriptPath()));
        return false;
    }
    const QString marker = markerFolderPath();
    if (!QFileInfo(marker).isDir() && !QDir().mkdir(marker)) {
        removeFiles(copies + QStringList{joinScriptPath()});
        refuse(mainWindow, QStringLiteral("the folder \"%1\" cannot be created.").arg(marker));
        return false;
    }
    return true;
}

} // namespace

void StartJoin(MainWindow &mainWindow)
{
    Platform &platform = Platform::instance();
    if (AddInProgress(mainWindow)) {
        platform.showMessage(&mainWindow, QStringLiteral("Adding Files. Please be patient!"), MessageIcon::Information);
        return;
    }
    if (mainWindow.fileList().count() < 2) {
        platform.showMessage(&mainWindow, QStringLiteral("Please, Add at least 2 files to your list."),
                             MessageIcon::Exclamation);
        return;
    }
    const QString outputPath = askOutputPath(mainWindow);
    if (outputPath.isEmpty())
        return;
    bool madeCopies = false;
    if (mainWindow.fileList().listType() == QLatin1String("TEXT") && !prepareTextJoin(mainWindow, outputPath, madeCopies))
        return;
    if (mainWindow.fileList().listType() != QLatin1String("TEXT") && wordJoinOutputIsASource(mainWindow.fileList(), outputPath)) {
        refuse(mainWindow, outputIsASource);
        return;
    }
    JoinWizard wizard(&mainWindow, mainWindow.fileList(), outputPath, madeCopies);
    wizard.exec();
}

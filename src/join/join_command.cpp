#include "join/join_command.h"

#include "adding/add_files.h"
#include "filelist/list_window.h"
#include "join/edited_copies.h"
#include "join/join_options.h"
#include "join/join_paths.h"
#include "join/join_plan.h"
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

void refuse(ListWindow &window, const QString &reason)
{
    Platform::instance().showMessage(window.dialogParent(), QStringLiteral("Unable to join; ") + reason,
                                     MessageIcon::Exclamation);
}

QString outputFilter(const QString &listType)
{
    if (listType == QLatin1String("TEXT"))
        return QStringLiteral("TEXT File|*.txt");
    if (listType == QLatin1String("WORD"))
        // The word processor writes the format that the output's suffix names.
        return QStringLiteral("WORD File|*.doc|Word 2007\u2013365|*.docx|OpenDocument Text|*.odt|Rich Text|*.rtf");
    return {};
}

// Asks for the output file and remembers its folder; empty when the user cancelled.
QString askOutputPath(ListWindow &window)
{
    const QString initialFolder = ReadDialogFolder(dialogKey);
    FileDialogRequest request;
    request.title = QStringLiteral("Create Output File");
    request.filter = outputFilter(window.fileList().listType());
    request.initialFolder = initialFolder;
    // A TEXT output is named as typed; a WORD output gets the suffix of the chosen format.
    request.addFilterSuffix = window.fileList().listType() == QLatin1String("WORD");
    const FileDialogResult result = Platform::instance().saveFile(window.dialogParent(), request);
    if (result.cancelled())
        return {};
    window.setDialogFilterIndex(result.filterIndex);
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

// Why the insert option cannot be followed, or an empty text.
QString insertFileRefusal(const EditingOptions &options)
{
    if (!options.insertBetweenFiles)
        return {};
    if (options.insertBetweenFilesValue.isEmpty())
        return QStringLiteral("the file to insert between files is not set.");
    const QFileInfo insert(options.insertBetweenFilesValue);
    if (!insert.isFile() || !insert.isReadable())
        return QStringLiteral("the file to insert between files cannot be read: ") + options.insertBetweenFilesValue;
    return {};
}

// Why a TEXT join of the listed files (with the insert file, when on) into outputPath would go
// wrong, or an empty text: the first copy would destroy an output that is also a source, a
// source that cannot be read would be left out without a word, and a path the script cannot
// carry would name another file.
QString textJoinRefusal(const QStringList &listed, const EditingOptions &options, const QString &outputPath)
{
    QStringList sources = listed;
    if (options.insertBetweenFiles)
        sources << options.insertBetweenFilesValue;
    for (const QString &source : std::as_const(sources))
        if (sameFile(source, outputPath))
            return outputIsASource;
    if (const QStringList failing = unreadable(listed); !failing.isEmpty())
        return unreadableReason(failing);
    if (const QString refusal = insertFileRefusal(options); !refusal.isEmpty())
        return refusal;
    sources << outputPath;
    for (const QString &path : std::as_const(sources))
        if (!ScriptCanCarry(path))
            return QStringLiteral("the path \"%1\" cannot be written into the join script.").arg(path);
    return {};
}

// The join's own folder, or why there is none.
JoinFolder makeJoinFolder(QString &refusal)
{
    QString why;
    JoinFolder folder = JoinFolder::create(GetWindowsDirectoryPath(), &why);
    if (folder.isNull())
        refusal = QStringLiteral("the private folder for temporary files cannot be created (%1).").arg(why);
    else if (!ScriptCanCarry(folder.path()))
        refusal = QStringLiteral("the path \"%1\" cannot be written into the join script.").arg(folder.path());
    return folder;
}

// The plan of a TEXT join in its own folder, with its copies (when an editing option asks for them), its
// script and its marker folder; nothing when the join must not start, after telling the user
// why and removing what was made.
std::optional<JoinPlan> prepareTextJoin(ListWindow &window, const QString &outputPath)
{
    const EditingOptions options = JoinEditingOptions();
    JoinPlan plan;
    for (const ListRow &row : window.fileList().rows())
        plan.sources << row.path();
    plan.outputPath = outputPath;
    if (options.insertBetweenFiles)
        plan.insertFile = options.insertBetweenFilesValue;
    QString refusal = textJoinRefusal(plan.sources, options, outputPath);
    if (refusal.isEmpty())
        plan.folder = makeJoinFolder(refusal);
    if (refusal.isEmpty() && EditedCopiesNeeded(options))
        plan = MakeEditedCopies(window, plan, &refusal);
    if (refusal.isEmpty() && !WriteJoinScript(plan))
        refusal = QStringLiteral("the join script \"%1\" cannot be written.").arg(plan.scriptPath());
    if (refusal.isEmpty() && !QDir().mkdir(plan.markerFolder()))
        refusal = QStringLiteral("the folder \"%1\" cannot be created.").arg(plan.markerFolder());
    if (refusal.isEmpty())
        return plan;
    plan.removeFolder();
    refuse(window, refusal);
    return std::nullopt;
}

} // namespace

void StartJoin(ListWindow &window)
{
    Platform &platform = Platform::instance();
    if (AddInProgress(window)) {
        platform.showMessage(window.dialogParent(), QStringLiteral("Adding Files. Please be patient!"),
                             MessageIcon::Information);
        return;
    }
    if (window.fileList().count() < 2) {
        platform.showMessage(window.dialogParent(), QStringLiteral("Please, Add at least 2 files to your list."),
                             MessageIcon::Exclamation);
        return;
    }
    const QString outputPath = askOutputPath(window);
    if (outputPath.isEmpty())
        return;
    std::optional<JoinPlan> textPlan;
    if (window.fileList().listType() == QLatin1String("TEXT")) {
        textPlan = prepareTextJoin(window, outputPath);
        if (!textPlan)
            return;
    } else if (wordJoinOutputIsASource(window.fileList(), outputPath)) {
        refuse(window, outputIsASource);
        return;
    }
    JoinWizard wizard(window.dialogParent(), window.fileList(), outputPath, std::move(textPlan));
    wizard.exec();
}

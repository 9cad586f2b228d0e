/*
 * Implements the scripted platform double. Each platform request is appended to a public record
 * list, then answered from the queue the test filled, or with a default when that queue is empty.
 * Construction installs the object as the platform and keeps the one it replaced, which the
 * destructor reinstalls, so nested instances must be destroyed in reverse order of creation. The
 * three file dialogs share nextDialogAnswer, which records the dialog's kind and request; saveFile
 * adds the default suffix and loops on the replace question. A popup triggers its chosen action
 * itself.
 */
#include "scripted_platform.h"

#include "platform/word_automation.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

// As the toolkit's save dialog adds its default suffix: to a file name without a dot.
QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    // The name is what follows the last slash; with no slash, lastIndexOf gives -1 and the whole
    // path is the name. For example, "/tmp/a.b/report" with suffix "txt" becomes
    // "/tmp/a.b/report.txt", because only the name is checked for a dot, while "/tmp/" stays as it
    // is.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (suffix.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

} // namespace

ScriptedPlatform::ScriptedPlatform()
    : m_previous(Platform::install(this))
{
}

ScriptedPlatform::~ScriptedPlatform()
{
    Platform::install(m_previous);
}

MessageAnswer ScriptedPlatform::showMessage(QWidget *, const QString &text, MessageIcon icon,
                                            MessageButtons buttons)
{
    messages.append({text, icon, buttons});
    // The message is recorded first, so the callback finds it as the last entry of messages, and
    // it runs before any answer is taken from the queue.
    if (onMessage)
        onMessage(messages.constLast());
    if (!messageAnswers.isEmpty())
        return messageAnswers.dequeue();
    // Without a scripted answer, each button set gets its negative answer: Ok for a lone Ok
    // button, No for Yes/No, and Cancel for every set that has one.
    switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
    case MessageButtons::SaveDiscardCancel:
    case MessageButtons::ChangeJoinAsTextCancel: return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

JoinOptionsAnswer ScriptedPlatform::confirmJoinOptions(QWidget *, const QString &optionsText)
{
    joinOptionsShown << optionsText;
    return joinOptionsAnswers.isEmpty() ? JoinOptionsAnswer::Join : joinOptionsAnswers.dequeue();
}

void ScriptedPlatform::notifyDesktop(const QString &title, const QString &text)
{
    notifications << QStringList{title, text};
}

FileDialogResult ScriptedPlatform::nextDialogAnswer(const QString &kind, const FileDialogRequest &request)
{
    dialogs.append({kind, request});
    if (dialogAnswers.isEmpty()) {
        // An empty queue gives a default result that keeps the request's filter index, so a caller
        // that stores the chosen filter sees it unchanged.
        FileDialogResult cancelled;
        cancelled.filterIndex = request.filterIndex;
        return cancelled;
    }
    return dialogAnswers.dequeue();
}

FileDialogResult ScriptedPlatform::openFile(QWidget *, const FileDialogRequest &request)
{
    return nextDialogAnswer(QStringLiteral("open"), request);
}

FileDialogResult ScriptedPlatform::openFiles(QWidget *, const FileDialogRequest &request)
{
    return nextDialogAnswer(QStringLiteral("openMany"), request);
}

FileDialogResult ScriptedPlatform::saveFile(QWidget *, const FileDialogRequest &request)
{
    // As the real dialog: an existing file is replaced only on Yes; No shows the dialog again.
    for (;;) {
        FileDialogResult result = nextDialogAnswer(QStringLiteral("save"), request);
        // The suffix is added before the existence check, so the replace question concerns the
        // file that would really be written.
        if (!result.cancelled() && request.addFilterSuffix)
            result.paths.first() = withDefaultSuffix(result.paths.constFirst(),
                                                     filterSuffix(request.filter, result.filterIndex));
        if (result.cancelled() || !QFileInfo::exists(result.paths.constFirst()))
            return result;
        replaceQuestions.append(result.paths.constFirst());
        // An empty replace queue counts as Yes. A No loops back to the next dialog answer; once
        // the dialog queue runs dry that answer is a cancel, so the loop always ends.
        const bool replace = replaceAnswers.isEmpty() || replaceAnswers.dequeue() == MessageAnswer::Yes;
        if (replace)
            return result;
    }
}

QString ScriptedPlatform::browseForFolder(QWidget *, const QString &title, const QString &startFolder)
{
    folderBrowserTitles.append(title);
    folderBrowserStarts.append(startFolder);
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

QAction *ScriptedPlatform::popupMenu(QMenu *menu, const QPoint &globalPosition)
{
    Popup popup{menu->objectName(), {}, globalPosition};
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            popup.captions << action->text();
    popups.append(popup);
    const QString choice = popupChoices.isEmpty() ? QString() : popupChoices.dequeue();
    if (choice.isEmpty())
        return nullptr;
    // findChild matches object names among the menu's children recursively, so actions parented
    // elsewhere are found only by the scan of the menu's action list, where the last match wins.
    QAction *chosenAction = menu->findChild<QAction *>(choice);
    if (!chosenAction) {
        // Entries of the menu itself may be owned elsewhere (the menu bar's actions).
        for (QAction *action : menu->actions())
            if (action->objectName() == choice)
                chosenAction = action;
    }
    // Triggering here runs the chosen action's slots before popupMenu returns.
    if (chosenAction)
        chosenAction->trigger();
    return chosenAction;
}

bool ScriptedPlatform::openWithDefaultProgram(const QString &pathOrUrl)
{
    opened.append(pathOrUrl);
    return !openingFails;
}

bool ScriptedPlatform::showFileProperties(QWidget *, const QString &path)
{
    propertiesShown.append(path);
    return QFileInfo::exists(path);
}

bool ScriptedPlatform::revealInFileManager(const QString &path)
{
    revealed.append(path);
    return !openingFails;
}

std::unique_ptr<QProcess> ScriptedPlatform::startChildProcess(const QString &program, const QStringList &arguments,
                                                          const QString &workingFolder, const QList<int> &inherited)
{
    const QStringList programAndArguments = QStringList{program} + arguments;
    started.append(programAndArguments);
    // The command is recorded even when no factory is set, in which case the caller gets no
    // process.
    return childProcess ? childProcess(programAndArguments, workingFolder, inherited) : nullptr;
}

QString ScriptedPlatform::clipboardText()
{
    return clipboard;
}

void ScriptedPlatform::setClipboardText(const QString &text)
{
    clipboard = text;
}

QString ScriptedPlatform::privateTempFolder(QString *whyNot)
{
    // whyNot is filled only when there is no folder to return.
    if (whyNot && tempFolder.isEmpty())
        *whyNot = tempFolderProblem;
    return tempFolder;
}

std::unique_ptr<WordApplication> ScriptedPlatform::createWordApplication()
{
    return wordFactory ? wordFactory() : nullptr;
}

FileDialogResult ScriptedPlatform::chosen(const QStringList &paths, int filterIndex)
{
    FileDialogResult result;
    result.paths = paths;
    result.filterIndex = filterIndex;
    return result;
}

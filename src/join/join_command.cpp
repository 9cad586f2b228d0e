#include "join/join_command.h"

#include "adding/add_files.h"
#include "filelist/list_window.h"
#include "join/edited_copies.h"
#include "join/join_engine.h"
#include "join/join_options.h"
#include "join/join_wizard.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace {

const QString dialogKey = QStringLiteral("JoinFiles");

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

} // namespace

void StartJoin(ListWindow &window)
{
    Platform &platform = Platform::instance();
    if (AddInProgress(window)) {
        platform.showMessage(window.dialogParent(), QStringLiteral("Adding Files. Please be patient!"),
                             MessageIcon::Information);
        return;
    }
    if (const QString refusal = JoinEngine::listRefusal(window.fileList()); !refusal.isEmpty()) {
        platform.showMessage(window.dialogParent(), refusal, MessageIcon::Exclamation);
        return;
    }
    const QString outputPath = askOutputPath(window);
    if (outputPath.isEmpty())
        return;
    auto engine = std::make_unique<JoinEngine>(window.fileList(), outputPath, JoinEditingOptions);
    engine->setMessageOwner(window.dialogParent());
    WindowCopiesDisplay copiesDisplay(window);
    if (const QString refusal = engine->prepare(copiesDisplay); !refusal.isEmpty()) {
        platform.showMessage(window.dialogParent(), refusal, MessageIcon::Exclamation);
        return;
    }
    JoinWizard wizard(window.dialogParent(), window.fileList(), std::move(engine));
    wizard.exec();
}

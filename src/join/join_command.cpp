#include "join/join_command.h"

#include "filelist/list_window.h"
#include "join/documents_as_text.h"
#include "join/editing_options_summary.h"
#include "join/join_engine.h"
#include "join/join_wizard.h"
#include "filelist/file_list.h"
#include "filelist/path_bytes.h"
#include "filelist/word_documents.h"
#include "persistence/list_file_format.h"
#include "platform/files/source_file.h"
#include "platform/platform.h"
#include "settings/editing_options.h"
#include "settings/settings_file.h"
#include "settings/settings_windows.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

const QString dialogKey = QStringLiteral("JoinFiles");
// The format of the last WORD output, by its suffix, beside the dialog's folder.
const QString formatKey = QStringLiteral("JoinFilesFormat");
const QString firstWordFormat = QStringLiteral("docx");
// The word processor writes the format that the output's suffix names.
const QString wordOutputFilter =
    QStringLiteral("WORD File|*.doc|Word 2007\u2013365|*.docx|OpenDocument Text|*.odt|Rich Text|*.rtf|PDF|*.pdf");

QString outputFilter(ListType listType)
{
    if (listType == ListType::Text)
        return QStringLiteral("TEXT File|*.txt");
    if (listType == ListType::Word)
        return wordOutputFilter;
    return {};
}

// The WORD output formats' suffixes, in the filter's order.
QStringList wordOutputSuffixes()
{
    QStringList suffixes;
    for (int pair = 1; !filterSuffix(wordOutputFilter, pair).isEmpty(); ++pair)
        suffixes << filterSuffix(wordOutputFilter, pair);
    return suffixes;
}

QString storedWordFormat()
{
    return ReadIniString(QStringLiteral("Commondialog"), formatKey);
}

// The WORD dialog starts on the format chosen last, .docx the first time.
int rememberedWordFormatPair()
{
    const QStringList suffixes = wordOutputSuffixes();
    const qsizetype remembered = suffixes.indexOf(storedWordFormat());
    return int(remembered >= 0 ? remembered : suffixes.indexOf(firstWordFormat)) + 1;
}

// The format the output is written in: its name's, when that is one the dialog offers (a name
// typed with its own suffix), else the chosen pair's.
void rememberWordFormat(const QString &outputPath, int chosenPair)
{
    const QString typed = QFileInfo(outputPath).suffix().toLower();
    const QString format = wordOutputSuffixes().contains(typed) ? typed : filterSuffix(wordOutputFilter, chosenPair);
    if (!format.isEmpty() && format != storedWordFormat())
        WriteIniString(QStringLiteral("Commondialog"), formatKey, format);
}

// The suffix every listed file shares, as the first one spells it; empty when they differ, and
// for documents joined as text, whose bytes joined make no document of their kind.
QString commonSuffix(const FileList &list)
{
    QString common;
    for (const ListRow &row : list.rows()) {
        const QString suffix = QFileInfo(row.path()).suffix();
        if (suffix.isEmpty() || HasWordDocumentSuffix(row.path())
            || (!common.isEmpty() && suffix.compare(common, Qt::CaseInsensitive) != 0))
            return {};
        if (common.isEmpty())
            common = suffix;
    }
    return common;
}

// Asks for the output file and remembers its folder (and a WORD output's format); empty when the
// user cancelled.
QString askOutputPath(ListWindow &window)
{
    const QString initialFolder = ReadDialogFolder(dialogKey);
    const bool wordList = window.fileList().listType() == ListType::Word;
    FileDialogRequest request;
    request.title = QStringLiteral("Create Output File");
    request.filter = outputFilter(window.fileList().listType());
    request.initialFolder = initialFolder;
    if (wordList)
        request.filterIndex = rememberedWordFormatPair();
    // A WORD output gets the suffix of the chosen format; a TEXT output typed without one gets the
    // suffix its files share, when they share one, and is named as typed otherwise.
    request.addFilterSuffix = wordList;
    if (const QString suffix = commonSuffix(window.fileList()); !wordList && !suffix.isEmpty()) {
        request.filter = QStringLiteral("TEXT File|*.") + suffix;
        request.addFilterSuffix = true;
    }
    const FileDialogResult result = Platform::instance().saveFile(window.dialogParent(), request);
    if (result.cancelled())
        return {};
    window.setDialogFilterIndex(result.filterIndex);
    const QString outputPath = result.paths.constFirst();
    RememberDialogFolder(dialogKey, initialFolder, outputPath.left(outputPath.lastIndexOf(QLatin1Char('/')) + 1));
    if (wordList)
        rememberWordFormat(outputPath, result.filterIndex);
    return outputPath;
}

// A TEXT list that holds word-processor documents asks before joining them as text: Change makes
// it a WORD list of the same rows, which the command then joins as such; Join as Text goes on;
// Cancel ends the command. False when the command ends.
bool settleDocumentsInTextList(ListWindow &window)
{
    const QStringList documents = DocumentsInTextList(window.fileList());
    if (documents.isEmpty())
        return true;
    switch (Platform::instance().showMessage(window.dialogParent(),
                                             DocumentsAsTextWarning(documents) + QStringLiteral("\r\rChange the list to WORD?"),
                                             MessageIcon::Question, MessageButtons::ChangeJoinAsTextCancel)) {
    case MessageAnswer::Change:
        window.fileList().SetListType(ListType::Word);
        return true;
    case MessageAnswer::JoinAsText: return true;
    default: return false;
    }
}

// The listed files the join could not read, each with the reason ("/in/a.txt: No such file or
// directory"), and their positions.
struct UnreadableRows {
    QList<int> positions;
    QStringList lines;
};

UnreadableRows unreadableRows(const FileList &list)
{
    UnreadableRows unreadable;
    for (int position = 1; position <= list.count(); ++position) {
        const QByteArray path = QFile::encodeName(list.rows().at(position - 1).path());
        const SourceOpening opening = OpenSourceFile(path.toStdString());
        if (opening.fd >= 0)
            ::close(opening.fd);
        if (opening.problem != SourceProblem::Unreadable)
            continue;
        unreadable.positions << position;
        unreadable.lines << QStringLiteral("%1: %2").arg(EscapedPath(rowPathBytes(list.rows().at(position - 1))),
                                                         QString::fromStdString(opening.reason));
    }
    return unreadable;
}

// Files that are gone or cannot be read are named, with why, before the output is asked for;
// Yes removes them (one step to undo) and goes on. False when the command ends.
bool settleUnreadableFiles(ListWindow &window)
{
    const UnreadableRows unreadable = unreadableRows(window.fileList());
    if (unreadable.positions.isEmpty())
        return true;
    const QString question = QStringLiteral("These files cannot be read:\r%1\r\rRemove them from the list and join the rest?")
                                 .arg(PathLines(unreadable.lines));
    if (Platform::instance().showMessage(window.dialogParent(), question, MessageIcon::Exclamation,
                                         MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    {
        const FileList::Step step(window.fileList(), QStringLiteral("Remove Unreadable Files"));
        window.fileList().RemoveListItems(unreadable.positions);
    }
    if (const QString refusal = JoinEngine::listRefusal(window.fileList()); !refusal.isEmpty()) {
        Platform::instance().showMessage(window.dialogParent(), refusal, MessageIcon::Exclamation);
        return false;
    }
    return true;
}

// The editing options that will apply are shown before the join, with a way to change them; a
// join with none stays one step. False when the command ends.
bool confirmEditingOptions(ListWindow &window)
{
    const QString summary = EditingOptionsSummary(CurrentEditingOptions(), window.fileList().listType());
    if (summary.isEmpty())
        return true;
    switch (Platform::instance().confirmJoinOptions(window.dialogParent(), summary)) {
    case JoinOptionsAnswer::Join: return true;
    case JoinOptionsAnswer::Change: ShowEditingPreferences(window.dialogParent()); return false;
    case JoinOptionsAnswer::Cancel: return false;
    }
    return false;
}

} // namespace

void StartJoin(ListWindow &window)
{
    Platform &platform = Platform::instance();
    if (window.progressShown()) {
        platform.showMessage(window.dialogParent(), QStringLiteral("Adding Files. Please be patient!"),
                             MessageIcon::Information);
        return;
    }
    if (const QString refusal = JoinEngine::listRefusal(window.fileList()); !refusal.isEmpty()) {
        platform.showMessage(window.dialogParent(), refusal, MessageIcon::Exclamation);
        return;
    }
    if (!settleDocumentsInTextList(window) || !settleUnreadableFiles(window) || !confirmEditingOptions(window))
        return;
    const QString outputPath = askOutputPath(window);
    if (outputPath.isEmpty())
        return;
    auto engine = std::make_unique<JoinEngine>(window.fileList(), outputPath, CurrentEditingOptions);
    engine->setMessageOwner(window.dialogParent());
    // The wizard shows the edited copies as they are made, and then the join.
    JoinWizard wizard(window.dialogParent(), window.fileList(), std::move(engine));
    if (const QString refusal = wizard.prepare(); !refusal.isEmpty()) {
        platform.showMessage(window.dialogParent(), refusal, MessageIcon::Exclamation);
        return;
    }
    wizard.run();
}

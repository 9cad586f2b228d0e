#include "platform/file_properties_dialog.h"
#include "platform/qt_platform.h"
#include "platform/private_folder.h"
#include "platform/word_automation.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString programTitle = QStringLiteral("Quillary");
// gio hands the file on and ends at once; one that hangs is ended and counts as a failure.
constexpr int openerWaitMs = 10000;

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::SaveDiscardCancel: return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    // Its two answers of its own are buttons added by name.
    case MessageButtons::ChangeJoinAsTextCancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MessageAnswer answerOf(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Save: return MessageAnswer::Save;
    case QMessageBox::Discard: return MessageAnswer::Discard;
    }
    // Closing the box counts as its cancelling answer.
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

// Every dialog is the desktop's own where the desktop offers one, so that they all look and
// behave alike; Qt's dialog stands in where it does not. Qt's dialog refuses names that do not
// exist in its existing-files mode; this one can return them as typed, beside the chosen ones
// (the desktop's dialog lets the user pick existing files only). A typed wildcard filters the
// listing instead.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget *owner, const QString &title, const QString &folder, bool acceptsMissingNames)
        : QFileDialog(owner, title, folder), m_acceptsMissingNames(acceptsMissingNames)
    {
    }

protected:
    void accept() override
    {
        const QStringList files = m_acceptsMissingNames ? selectedFiles() : QStringList();
        QStringList missing;
        for (const QString &file : files)
            if (!QFileInfo::exists(file))
                missing << file;
        const bool anyFolder = std::any_of(files.cbegin(), files.cend(),
                                           [](const QString &file) { return QFileInfo(file).isDir(); });
        const QStringList wildcards = typedWildcards(missing);
        if (!wildcards.isEmpty()) {
            filterListing(wildcards);
            return;
        }
        // A folder still opens in the dialog; otherwise the names are returned as they are.
        if (!missing.isEmpty() && !anyFolder) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    static QStringList typedWildcards(const QStringList &missing)
    {
        QStringList wildcards;
        for (const QString &file : missing) {
            const QString name = QFileInfo(file).fileName();
            if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
                wildcards << name;
        }
        return wildcards;
    }

    // Lists what the typed wildcards match, as a filter entry of its own.
    void filterListing(const QStringList &wildcards)
    {
        const QString typed = wildcards.join(QLatin1Char(' '));
        QStringList filters = nameFilters();
        if (!filters.contains(typed))
            filters << typed;
        setNameFilters(filters);
        selectNameFilter(typed);
    }

    bool m_acceptsMissingNames;
};

// The suffix follows the chosen filter; the dialog adds it to a name typed without one.
void addFilterSuffix(QFileDialog &dialog, const QString &windowsFilter, const QStringList &filters)
{
    const auto follow = [&dialog, windowsFilter, filters](const QString &chosen) {
        dialog.setDefaultSuffix(filterSuffix(windowsFilter, int(filters.indexOf(chosen)) + 1));
    };
    follow(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
}

bool mayReplace(QWidget *owner, const QString &path)
{
    QMessageBox box(QMessageBox::Warning, programTitle,
                    QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

FileDialogResult runFileDialog(QWidget *owner, const FileDialogRequest &request,
                               QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode,
                               bool acceptsMissingNames = false)
{
    FileDialog dialog(owner, request.title, request.initialFolder, acceptsMissingNames);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(fileMode);
    const QStringList filters = qtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    if (request.addFilterSuffix)
        addFilterSuffix(dialog, request.filter, filters);

    // The question before replacing is asked here, about the name with its suffix added, which
    // the desktop's dialog cannot know of; No returns to the dialog.
    const bool saving = acceptMode == QFileDialog::AcceptSave;
    if (saving)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    FileDialogResult result;
    result.filterIndex = request.filterIndex;
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return result;
        const QString chosen = dialog.selectedFiles().constFirst();
        if (!saving || !QFileInfo::exists(chosen) || mayReplace(&dialog, chosen))
            break;
        dialog.selectFile(chosen);
    }
    result.paths = dialog.selectedFiles();
    const qsizetype chosenFilter = filters.indexOf(dialog.selectedNameFilter());
    if (chosenFilter >= 0)
        result.filterIndex = int(chosenFilter) + 1;
    return result;
}

} // namespace

MessageAnswer QtPlatform::showMessage(QWidget *owner, const QString &text, MessageIcon icon,
                                      MessageButtons buttons)
{
    // Message texts break lines with a lone CR; the toolkit's labels want LF.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(qtIcon(icon), programTitle, shown, qtButtons(buttons), owner);
    if (buttons == MessageButtons::SaveDiscardCancel) {
        box.button(QMessageBox::Discard)->setText(QStringLiteral("Do&n't Save"));
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    if (buttons == MessageButtons::ChangeJoinAsTextCancel) {
        QPushButton *change = box.addButton(QStringLiteral("&Change"), QMessageBox::AcceptRole);
        QPushButton *joinAsText = box.addButton(QStringLiteral("Join as &Text"), QMessageBox::DestructiveRole);
        box.setDefaultButton(change);
        box.setEscapeButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() == change)
            return MessageAnswer::Change;
        return box.clickedButton() == joinAsText ? MessageAnswer::JoinAsText : MessageAnswer::Cancel;
    }
    return answerOf(box.exec(), buttons);
}

JoinOptionsAnswer QtPlatform::confirmJoinOptions(QWidget *owner, const QString &optionsText)
{
    QMessageBox box(QMessageBox::Question, programTitle,
                    QStringLiteral("These editing options apply to this join:\n\n%1.").arg(optionsText),
                    QMessageBox::Cancel, owner);
    box.setObjectName(QStringLiteral("JoinOptionsQuestion"));
    QPushButton *join = box.addButton(QStringLiteral("&Join"), QMessageBox::AcceptRole);
    QPushButton *change = box.addButton(QStringLiteral("C&hange\u2026"), QMessageBox::ActionRole);
    box.setDefaultButton(join);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == join)
        return JoinOptionsAnswer::Join;
    return box.clickedButton() == change ? JoinOptionsAnswer::Change : JoinOptionsAnswer::Cancel;
}

void QtPlatform::notifyDesktop(const QString &title, const QString &text)
{
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application, replaces id, icon, summary, body, actions, hints, timeout (the server's own).
    notify << programTitle << 0u << QStringLiteral("quillary") << title << text << QStringList() << QVariantMap() << -1;
    // No answer is awaited: a desktop without the service simply shows nothing.
    QDBusConnection::sessionBus().call(notify, QDBus::NoBlock);
}

FileDialogResult QtPlatform::openFile(QWidget *owner, const FileDialogRequest &request)
{
    return runFileDialog(owner, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

FileDialogResult QtPlatform::openFiles(QWidget *owner, const FileDialogRequest &request)
{
    return runFileDialog(owner, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, true);
}

FileDialogResult QtPlatform::saveFile(QWidget *owner, const FileDialogRequest &request)
{
    return runFileDialog(owner, request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString QtPlatform::browseForFolder(QWidget *owner, const QString &title, const QString &startFolder)
{
    // A window title has one line.
    QString shownTitle = title;
    shownTitle.replace(QLatin1Char('\r'), QStringLiteral(" \u2014 "));
    QFileDialog dialog(owner, shownTitle, startFolder.isEmpty() ? QDir::homePath() : startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

QAction *QtPlatform::popupMenu(QMenu *menu, const QPoint &globalPosition)
{
    return menu->exec(globalPosition);
}

bool QtPlatform::openWithDefaultProgram(const QString &pathOrUrl)
{
    const QUrl url = QUrl::fromUserInput(pathOrUrl, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    // gio says whether the desktop has a program for the file and whether it started; Qt's own
    // opener only says whether it found a launcher to hand the file to.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return QDesktopServices::openUrl(url);
    QProcess opener;
    opener.setStandardInputFile(QProcess::nullDevice());
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    // A URI never starts with "-", so gio cannot take it for an option.
    opener.start(gio, {QStringLiteral("open"), QString::fromLatin1(url.toEncoded())});
    if (!opener.waitForFinished(openerWaitMs)) {
        opener.kill();
        opener.waitForFinished(openerWaitMs);
        return false;
    }
    return opener.exitStatus() == QProcess::NormalExit && opener.exitCode() == 0;
}

bool QtPlatform::showFileProperties(QWidget *owner, const QString &path)
{
    return FilePropertiesDialog::showFor(owner, path);
}

bool QtPlatform::revealInFileManager(const QString &path)
{
    const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{uri} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage || openWithDefaultProgram(QFileInfo(path).absolutePath());
}

std::unique_ptr<QProcess> QtPlatform::startChildProcess(const QString &program, const QStringList &arguments,
                                                    const QString &workingFolder, const QList<int> &inherited)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(workingFolder);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const pid_t parent = ::getpid();
    // Nothing we start may outlive us: the kernel kills the child when we die, even by a crash.
    // In a process group of its own, a Ctrl+C at the terminal reaches only us, and we end it.
    // Our descriptors stay closed on exec everywhere else; only the child's copies are opened up.
    process->setChildProcessModifier([parent, inherited] {
        ::setpgid(0, 0);
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
        for (const int fd : inherited)
            if (::fcntl(fd, F_SETFD, 0) != 0)
                ::_exit(127);
    });
    process->start();
    if (!process->waitForStarted())
        return nullptr;
    return process;
}

QString QtPlatform::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void QtPlatform::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QtPlatform::privateTempFolder(QString *whyNot)
{
    return UserPrivateFolder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                             qEnvironmentVariable("XDG_RUNTIME_DIR"), whyNot);
}

QtPlatform::QtPlatform(WordApplicationFactory startWordProcessor)
    : m_startWordProcessor(std::move(startWordProcessor))
{
}

std::unique_ptr<WordApplication> QtPlatform::createWordApplication()
{
    return m_startWordProcessor ? m_startWordProcessor() : nullptr;
}

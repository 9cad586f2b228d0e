#include "app/startup.h"

#include "adding/add_files.h"
#include "app/main_window.h"
#include "app/new_list.h"
#include "app/splashscreen.h"
#include "filelist/path_bytes.h"
#include "join/ready_word_session.h"
#include "persistence/list_file.h"
#include "platform/platform.h"
#include "settings/settings_windows.h"
#include "settings/tips_window.h"

#include <QFile>

#include <sys/stat.h>

bool StartingUp = false;

namespace {

// What a path names when that is no file to join (a folder, a FIFO, a device), or an empty text.
// A path that names nothing is no such thing: it makes a row shown as missing, as in Add File(s).
QString notAFile(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("a FIFO");
    return QStringLiteral("not a regular file");
}

// The files that can be rows; the others are named to the user, each with what it is.
QStringList filesToAdd(const QStringList &files, QWidget *messageOwner)
{
    QStringList toAdd;
    QStringList refused;
    for (const QString &path : files) {
        if (const QString what = notAFile(path); what.isEmpty())
            toAdd << path;
        else
            refused << QStringLiteral("%1 (%2)").arg(EscapedPath(QFile::encodeName(path)), what);
    }
    if (!refused.isEmpty())
        Platform::instance().showMessage(messageOwner,
                                         QStringLiteral("Unable to add; these are not files:\r") + refused.join(QLatin1Char('\r')),
                                         MessageIcon::Exclamation);
    return toAdd;
}

void showTipsWhenWanted()
{
    if (TipsWindow::instance().showsAtStartup())
        ShowTipOfTheDay();
}

} // namespace

void HandOverToMainWindow(const FirstList &first)
{
    auto *mainWindow = new MainWindow;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    // A WORD list has its word processor started in the background, and ended with the window.
    new ReadyWordSession(mainWindow->fileList(), mainWindow);
    mainWindow->show();
    // Files handed to the program make a new list of their own, without asking its type.
    if (!first.files.isEmpty()) {
        const QStringList files = filesToAdd(first.files, mainWindow);
        mainWindow->fileList().StartNewList(ListTypeForFiles(files));
        AddFiles(*mainWindow, files);
        showTipsWhenWanted();
        return;
    }
    // A list that does not open has said why; the New List dialog then makes the first list.
    if (!first.listFile.isEmpty() && LoadListFile(*mainWindow, first.listFile)) {
        showTipsWhenWanted();
        return;
    }
    StartingUp = true;
    ShowNewList(*mainWindow, showTipsWhenWanted);
}

void RunStartup(const FirstList &first)
{
    Splashscreen::load([first] { HandOverToMainWindow(first); });
}

#include "app/startup.h"

#include "adding/add_files.h"
#include "app/main_window.h"
#include "app/new_list.h"
#include "app/splashscreen.h"
#include "persistence/list_file.h"
#include "settings/tips_window.h"
#include "settings/windows.h"

bool StartingUp = false;

namespace {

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
    mainWindow->show();
    // Files handed to the program make a new list of their own, without asking its type.
    if (!first.files.isEmpty()) {
        mainWindow->fileList().StartNewList(ListTypeForFiles(first.files));
        AddFiles(*mainWindow, first.files);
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

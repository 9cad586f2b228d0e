#include "app/startup.h"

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

void HandOverToMainWindow(const QString &listFile)
{
    auto *mainWindow = new MainWindow;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    // A list that does not open has said why; the New List dialog then makes the first list.
    if (!listFile.isEmpty() && LoadListFile(*mainWindow, listFile)) {
        showTipsWhenWanted();
        return;
    }
    StartingUp = true;
    ShowNewList(*mainWindow, showTipsWhenWanted);
}

void RunStartup(const QString &listFile)
{
    Splashscreen::load([listFile] { HandOverToMainWindow(listFile); });
}

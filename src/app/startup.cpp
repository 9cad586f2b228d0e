#include "app/startup.h"

#include "app/main_window.h"
#include "app/new_list.h"
#include "app/splashscreen.h"
#include "settings/tips_window.h"
#include "settings/windows.h"

bool StartingUp = false;

void HandOverToMainWindow()
{
    auto *mainWindow = new MainWindow;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    StartingUp = true;
    ShowNewList(*mainWindow, [] {
        if (TipsWindow::instance().showsAtStartup())
            ShowTipOfTheDay();
    });
}

void RunStartup()
{
    Splashscreen::load(HandOverToMainWindow);
}

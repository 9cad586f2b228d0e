#include "app/startup.h"

#include "app/main_window.h"

void RunStartup()
{
    auto *mainWindow = new MainWindow;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
}

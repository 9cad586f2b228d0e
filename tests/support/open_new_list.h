#pragma once

#include "app/main_window.h"
#include "app/new_list.h"

// The New List dialog that is open (not yet closed) over the main window.
inline NewList *openNewList()
{
    if (!MainWindow::instance())
        return nullptr;
    for (NewList *dialog : MainWindow::instance()->findChildren<NewList *>())
        if (!dialog->hasClosed())
            return dialog;
    return nullptr;
}

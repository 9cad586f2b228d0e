/*
 * Flips the list between the TEXT and WORD types. A list with rows is cleared first, and only
 * after the user answers Yes or No; saving on Yes must succeed before anything is cleared.
 */
#include "app/list_type_change.h"

#include "app/main_window.h"
#include "persistence/list_file.h"
#include "platform/platform.h"

void ChangeListType(MainWindow &mainWindow)
{
    FileList &list = mainWindow.fileList();
    if (list.count() > 0) {
        const MessageAnswer answer = Platform::instance().showMessage(
            &mainWindow,
            QStringLiteral("Warning: this action will clear your list, and then change the type of list."
                           "\r\rWould you like to save your list first?"),
            MessageIcon::Exclamation, MessageButtons::YesNoCancel);
        // Cancel, or a message closed any other way, leaves the list and its type untouched.
        if (answer != MessageAnswer::Yes && answer != MessageAnswer::No)
            return;
        // The user asked to keep the list: unless it was written, nothing changes.
        if (answer == MessageAnswer::Yes && !SaveListFile(mainWindow, false))
            return;
        list.ClearList();
    }
    // Reached with an empty list, either empty from the start or just cleared.
    list.SetListType(list.listType() == ListType::Text ? ListType::Word : ListType::Text);
}

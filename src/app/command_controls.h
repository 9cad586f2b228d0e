#pragma once

#include "app/main_commands.h"

#include <QHash>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

// The menu bar's menus and items, built from the command table.
struct CommandMenus {
    QHash<QString, QMenu *> menus;
    QHash<Command, QAction *> items;
};

// Fills the menu bar from the command table; an item runs the command it carries (see
// ShowAsCommand), whatever its caption reads.
CommandMenus BuildCommandMenus(QMenuBar *bar, const std::function<void(Command)> &run);

// Lets a menu item stand for another command: its caption and what it runs become that command's.
void ShowAsCommand(QAction *item, const CommandEntry &command);

// Adds the toolbar's buttons in their order, each with its caption and shortcut as its tooltip; a
// click reports the button's index, a drop-down entry its key.
void BuildToolbarButtons(QToolBar *toolbar, const std::function<void(int index)> &buttonClicked,
                         const std::function<void(const QString &key)> &entryClicked);

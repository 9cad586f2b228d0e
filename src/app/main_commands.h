#pragma once

#include <QKeySequence>
#include <QList>

#include <span>

class MainWindow;

// Every command of the main window's menus, toolbar and shortcuts, told apart by this identity
// and never by a caption.
enum class Command {
    NewList,
    OpenList,
    ClearRecentLists,
    SaveList,
    SaveListAs,
    JoinFiles,
    Exit,
    Undo,
    Redo,
    CutItem,
    CopyItem,
    PasteItem,
    CopyList,
    AddFiles,
    AddDirectory,
    IncludeSubfolders,
    RemoveItem,
    ClearList,
    RemoveDuplicatedFiles,
    RemoveDeadFiles,
    MoveItemUp,
    MoveItemDown,
    MoveToTop,
    MoveToBottom,
    SortWizard,
    Preferences,
    ListInfo,
    ChangeListType,
    FileProperties,
    ReadMe,
    TipOfTheDay,
    About,
    CheckList,
    OpenFile,
};

// A toolbar button of its own, numbered 1 to 7 from the left; 0 when the command has none.
struct ToolbarButtonPlace {
    int index = 0;
    const char *caption = nullptr;
    const char *picture = nullptr;
};

// An entry of the drop-down of toolbar button number button, dispatched by its key; button 0
// when the command has none.
struct ToolbarEntryPlace {
    int button = 0;
    const char *key = nullptr;
    const char *text = nullptr;
};

// One command as the user meets it: its menu item (named objectName, in the menu named menu, after
// a separator when asked; no item without a menu), its shortcuts, its toolbar button or drop-down
// entry, and what carries it out.
struct CommandEntry {
    Command command;
    const char *menu = nullptr;
    bool separatorBefore = false;
    const char *objectName = nullptr;
    const char *caption = nullptr;
    QList<QKeySequence> shortcuts;
    ToolbarButtonPlace button;
    ToolbarEntryPlace entry;
    void (*run)(MainWindow &window) = nullptr;
    // A setting the item ticks: its state, read whenever its menu opens; running the command
    // turns it over.
    bool (*checked)() = nullptr;
};

// A menu of the menu bar (no parent) or a submenu; each opens where its first item stands, after a
// separator in its parent when asked.
struct MenuEntry {
    const char *objectName;
    const char *caption;
    const char *parent = nullptr;
    bool separatorBefore = false;
};

// The commands in menu order, and the menus they stand in.
std::span<const CommandEntry> MainCommands();
std::span<const MenuEntry> MainMenus();

// The command of that identity, toolbar button index or drop-down key; nullptr when none has it.
const CommandEntry *FindCommand(Command command);
const CommandEntry *FindToolbarButton(int index);
const CommandEntry *FindToolbarEntry(const QString &key);

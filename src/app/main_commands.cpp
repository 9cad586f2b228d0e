/*
 * Holds the main window's command table and menu table as constant arrays and finds entries in the
 * command table. Each command row ties a Command to its place in a menu, its caption and
 * shortcuts, its toolbar button, its toolbar drop-down entry and a function that runs it on the
 * MainWindow; rows with a null menu are reached only from the toolbar or side buttons. Each menu
 * row gives a menu's caption, its parent menu and whether a separator comes before it. Callers
 * take the whole tables as spans, or one command row by its command, its button index or its
 * drop-down key; each lookup returns a pointer into the array, or null when no row matches.
 */
#include "app/main_commands.h"

#include "adding/add_files.h"
#include "app/list_type_change.h"
#include "app/main_window.h"
#include "filelist/list_info.h"
#include "filelist/sort_wizard.h"
#include "join/join_command.h"
#include "persistence/clipboard_transfer.h"
#include "persistence/list_file.h"
#include "platform/platform.h"
#include "settings/recent_lists.h"
#include "settings/settings_windows.h"

#include <algorithm>

namespace {

// With nothing selected the command does nothing, so CopyListItems always gets at least one
// position; `cut` is handed on unchanged to choose cutting over copying.
void copySelectedItems(MainWindow &window, bool cut)
{
    if (const QList<int> positions = window.selectedPositions(); !positions.isEmpty())
        CopyListItems(window, positions, cut);
}

// Run by the CheckList command, the main part of the toolbar's "Check List" button; it changes
// nothing in the list.
void hintAtTheCheckTools(MainWindow &window)
{
    // The main part of "Check List" only explains; its arrow's entries run the checks.
    Platform::instance().showMessage(
        &window, QStringLiteral("Please, select one of the check-tools by clicking on the arrow."),
        MessageIcon::Information);
}

// Each row: the command; its menu and whether a separator comes first; the menu item's name,
// caption and shortcuts; its own toolbar button; its toolbar drop-down entry; what runs it.
const CommandEntry commands[] = {
    {Command::NewList, "FileMenu", false, "FileNewList", "&New List", {Qt::CTRL | Qt::Key_N},
     {1, "New List", "ToolbarNewList"}, {}, [](MainWindow &window) { window.newList(); }},
    {Command::OpenList, "FileMenu", false, "FileOpenList", "&Open List", {Qt::CTRL | Qt::Key_O},
     {2, "Open List", "ToolbarOpenList"}, {}, [](MainWindow &window) { window.openList(); }},
    // The recent lists themselves are put before this item's separator whenever the File menu opens.
    {Command::ClearRecentLists, "FileRecentLists", true, "RecentListsClear", "&Clear Recent Lists", {}, {}, {},
     [](MainWindow &) { RecentLists::clear(); }},
    {Command::SaveList, "FileMenu", true, "FileSaveList", "&Save List", {Qt::CTRL | Qt::Key_S},
     {3, "Save List", "ToolbarSaveList"}, {}, [](MainWindow &window) { SaveListFile(window, false); }},
    {Command::SaveListAs, "FileMenu", false, "FileSaveListAs", "Save List &As...", {}, {}, {},
     [](MainWindow &window) { SaveListFile(window, true); }},
    {Command::JoinFiles, "FileMenu", true, "FileJoinFiles", "&Join Files!", {Qt::Key_F5},
     {7, "Join Files!", "ToolbarJoinFiles"}, {}, [](MainWindow &window) { StartJoin(window); }},
    {Command::Exit, "FileMenu", true, "FileExit", "&Exit", {Qt::CTRL | Qt::Key_E}, {}, {},
     [](MainWindow &window) { window.close(); }},

    {Command::Undo, "EditMenu", false, "EditUndo", "&Undo", {Qt::CTRL | Qt::Key_Z}, {}, {},
     [](MainWindow &window) { window.fileList().undo(); }},
    {Command::Redo, "EditMenu", false, "EditRedo", "R&edo", {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
     {}, {}, [](MainWindow &window) { window.fileList().redo(); }},
    {Command::CutItem, "EditClipboard", false, "ClipboardCut", "Cu&t Item", {Qt::CTRL | Qt::Key_X}, {}, {},
     [](MainWindow &window) { copySelectedItems(window, true); }},
    {Command::CopyItem, "EditClipboard", false, "ClipboardCopy", "&Copy Item", {Qt::CTRL | Qt::Key_C}, {}, {},
     [](MainWindow &window) { copySelectedItems(window, false); }},
    {Command::PasteItem, "EditClipboard", false, "ClipboardPaste", "&Paste Item", {Qt::CTRL | Qt::Key_V}, {}, {},
     [](MainWindow &window) { PasteListItem(window); }},
    {Command::CopyList, "EditClipboard", true, "ClipboardCopyList", "Copy &List", {Qt::CTRL | Qt::Key_B}, {}, {},
     [](MainWindow &window) { CopyListToClipboard(window); }},
    {Command::AddFiles, "EditMenu", true, "EditAddFiles", "&Add File(s)", {Qt::CTRL | Qt::Key_F},
     {4, "Add File(s)", "ToolbarAddFiles"}, {4, "AddFiles", "Add File(s)"},
     [](MainWindow &window) { AddFilesFromDialog(window); }},
    {Command::AddDirectory, "EditMenu", false, "EditAddDirectory", "Add &Directory", {Qt::CTRL | Qt::Key_D}, {},
     {4, "AddDirectory", "Add Directory"}, [](MainWindow &window) { AddFilesFromDirectory(window); }},
    {Command::IncludeSubfolders, "EditMenu", false, "EditIncludeSubfolders", "Include Sub&folders", {}, {},
     {4, "IncludeSubfolders", "Include Subfolders"}, [](MainWindow &) { SetIncludeSubfolders(!IncludeSubfolders()); },
     IncludeSubfolders},
    {Command::RemoveItem, "EditRemoveItems", false, "RemoveItemsRemoveItem", "&Remove Item", {Qt::Key_Delete}, {},
     {}, [](MainWindow &window) { window.removeSelectedItem(); }},
    {Command::ClearList, "EditRemoveItems", false, "RemoveItemsClearList", "&Clear List",
     {Qt::SHIFT | Qt::Key_Delete}, {}, {}, [](MainWindow &window) { window.clearList(); }},
    {Command::RemoveDuplicatedFiles, "EditRemoveItems", true, "RemoveItemsRemoveDuplicatedFiles",
     "Remove &Duplicated Files", {Qt::CTRL | Qt::Key_Q}, {}, {6, "CheckForDupes", "For: Duplicated Files"},
     [](MainWindow &window) { window.removeDuplicatedFiles(); }},
    {Command::RemoveDeadFiles, "EditRemoveItems", false, "RemoveItemsRemoveDeadFiles", "Remove D&ead Files",
     {Qt::CTRL | Qt::Key_W}, {}, {6, "CheckForDead", "For: Dead Files"},
     [](MainWindow &window) { window.removeDeadFiles(); }},
    {Command::MoveItemUp, "MoveSelectedItem", false, "MoveSelectedItemMoveItemUp", "Move Item &Up",
     {Qt::ALT | Qt::Key_Up}, {}, {}, [](MainWindow &window) { window.moveSelectedItemsTo(FileList::MoveTarget::Up); }},
    {Command::MoveItemDown, "MoveSelectedItem", false, "MoveSelectedItemMoveItemDown", "Move Item &Down",
     {Qt::ALT | Qt::Key_Down}, {}, {},
     [](MainWindow &window) { window.moveSelectedItemsTo(FileList::MoveTarget::Down); }},
    {Command::MoveToTop, "MoveSelectedItem", false, "MoveSelectedItemMoveToTop", "Move to &Top",
     {Qt::ALT | Qt::Key_Home}, {}, {},
     [](MainWindow &window) { window.moveSelectedItemsTo(FileList::MoveTarget::Top); }},
    {Command::MoveToBottom, "MoveSelectedItem", false, "MoveSelectedItemMoveToBottom", "Move to &Bottom",
     {Qt::ALT | Qt::Key_End}, {}, {},
     [](MainWindow &window) { window.moveSelectedItemsTo(FileList::MoveTarget::Bottom); }},
    {Command::SortWizard, "EditMenu", true, "EditSortWizard", "&Sort Wizard", {Qt::CTRL | Qt::Key_R},
     {5, "Sort List", "ToolbarSortList"}, {}, [](MainWindow &window) { ShowSortWizard(window); }},
    {Command::Preferences, "EditMenu", true, "EditPreferences", "&Preferences", {}, {}, {},
     [](MainWindow &window) { ShowPreferences(&window); }},

    {Command::ListInfo, "ViewMenu", false, "ViewListInfo", "&List Info", {Qt::CTRL | Qt::Key_I}, {}, {},
     [](MainWindow &window) { ShowListInfo(window); }},
    {Command::ChangeListType, "ViewMenu", false, "ViewChangeListType", "&Change List Type\u2026", {}, {}, {},
     [](MainWindow &window) { ChangeListType(window); }},
    {Command::FileProperties, "ViewMenu", true, "ViewFileProperties", "&File Properties", {}, {}, {},
     [](MainWindow &window) { window.showSelectedFileProperties(); }},

    {Command::ReadMe, "HelpMenu", false, "HelpManual", "&Read Me", {Qt::Key_F1}, {}, {},
     [](MainWindow &window) { window.openReadMe(); }},
    {Command::TipOfTheDay, "HelpMenu", true, "TipOfTheDay", "&Tip of the day", {}, {}, {},
     [](MainWindow &) { ShowTipOfTheDay(); }},
    {Command::About, "HelpMenu", true, "HelpAbout", "&About...", {}, {}, {},
     [](MainWindow &window) { ShowAbout(&window); }},

    // Commands of the toolbar and the side buttons only.
    {Command::CheckList, nullptr, false, nullptr, nullptr, {}, {6, "Check List", "ToolbarCheckList"}, {},
     hintAtTheCheckTools},
    {Command::OpenFile, nullptr, false, nullptr, nullptr, {}, {}, {},
     [](MainWindow &window) { window.openSelectedFile(); }},
};

// Each row: the menu's name and caption, its parent menu, whether a separator comes first there.
const MenuEntry menus[] = {
    {"FileMenu", "&File", nullptr, false},
    {"FileRecentLists", "&Recent Lists", "FileMenu", false},
    {"EditMenu", "&Edit", nullptr, false},
    {"EditClipboard", "&Clipboard", "EditMenu", true},
    {"EditRemoveItems", "&Remove Item(s)", "EditMenu", true},
    {"MoveSelectedItem", "&Move Selected Item", "EditMenu", false},
    {"ViewMenu", "&View", nullptr, false},
    {"HelpMenu", "&Help", nullptr, false},
};

// A linear search in table order: with two rows matching, the earlier one is always the one found.
template <typename Matches>
const CommandEntry *findCommandWhere(Matches matches)
{
    const auto found = std::find_if(std::begin(commands), std::end(commands), matches);
    // The pointer points into the constant array, so it stays valid for the whole run of the
    // program.
    return found == std::end(commands) ? nullptr : found;
}

} // namespace

// The span's length follows the array, so a row added to the table reaches every caller with no
// count to update.
std::span<const CommandEntry> MainCommands()
{
    return commands;
}

// Every menu's parent comes earlier in this table than the menu itself: FileRecentLists after
// FileMenu, and EditClipboard, EditRemoveItems and MoveSelectedItem after EditMenu.
std::span<const MenuEntry> MainMenus()
{
    return menus;
}

// Null for a command that has no row in the table.
const CommandEntry *FindCommand(Command command)
{
    return findCommandWhere([command](const CommandEntry &entry) { return entry.command == command; });
}

// Searches only the rows' own toolbar buttons, not their drop-down entries, although those carry
// numbers as well.
const CommandEntry *FindToolbarButton(int index)
{
    // An index of zero or below never matches, so only positive indexes name buttons; for example
    // 4 finds AddFiles, 6 finds CheckList, 7 finds JoinFiles and 8 finds nothing.
    return findCommandWhere([index](const CommandEntry &entry) { return index > 0 && entry.button.index == index; });
}

// Searches drop-down keys only, exactly and with case, so "CheckForDead" finds RemoveDeadFiles
// while "ToolbarAddFiles", a button's key, finds nothing.
const CommandEntry *FindToolbarEntry(const QString &key)
{
    // Rows without a drop-down key are passed over before the comparison, so no string is ever
    // built from a null key; the key is captured by reference, which holds because the search ends
    // inside this call.
    return findCommandWhere(
        [&key](const CommandEntry &entry) { return entry.entry.key && key == QLatin1String(entry.entry.key); });
}

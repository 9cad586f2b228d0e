/*
 * Builds the menu bar and the toolbar from the command table. BuildCommandMenus walks MainCommands
 * in order, makes each named menu the first time a command names it (menuNamed creates parents
 * first and caches every menu in CommandMenus::menus), and adds an item whose data holds its
 * command number. BuildToolbarButtons asks FindToolbarButton for indices 1, 2, … until none is
 * found, and gives a button a drop-down when commands name its index. Checkable items and entries
 * re-read their setting each time their menu is about to show.
 */
#include "app/command_controls.h"

#include "widgets/pictures.h"
#include "widgets/window_look.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Finds the menu table's entry with that object name. The callers pass only names taken from the
// tables: a command's menu or a menu entry's parent.
const MenuEntry &menuEntry(const QString &objectName)
{
    const std::span<const MenuEntry> menus = MainMenus();
    return *std::find_if(menus.begin(), menus.end(),
                         [&objectName](const MenuEntry &menu) { return objectName == QLatin1String(menu.objectName); });
}

// The menu of that name, opened where it stands now in its parent when it is not there yet.
QMenu *menuNamed(QMenuBar *bar, QHash<QString, QMenu *> &menus, const QString &objectName)
{
    // A cached menu is returned as it is, so each name gets one QMenu and a parent is made only
    // once, however many submenus it holds.
    if (QMenu *made = menus.value(objectName))
        return made;
    const MenuEntry &entry = menuEntry(objectName);
    const QString caption = QString::fromLatin1(entry.caption);
    QMenu *menu = nullptr;
    // A submenu makes its parent first, recursively, so menus take their places in the order
    // commands first name them. The separator goes into the parent, just before the submenu.
    if (entry.parent) {
        QMenu *parent = menuNamed(bar, menus, QString::fromLatin1(entry.parent));
        if (entry.separatorBefore)
            parent->addSeparator();
        menu = parent->addMenu(caption);
    } else {
        menu = bar->addMenu(caption);
    }
    menu->setObjectName(objectName);
    // Cached before returning, so the next command that names this menu adds to it instead of
    // making another.
    menus.insert(objectName, menu);
    return menu;
}

// An item that ticks a setting shows the setting as it stands whenever its menu opens.
void showsSetting(QMenu *menu, QAction *item, const CommandEntry &command)
{
    if (!command.checked)
        return;
    item->setCheckable(true);
    // The callback is copied into the lambda, so the handler does not depend on the command entry
    // it came from. The connection's context is the item, so the handler goes away with the item.
    const auto checked = command.checked;
    item->setChecked(checked());
    QObject::connect(menu, &QMenu::aboutToShow, item, [item, checked] { item->setChecked(checked()); });
}

QAction *addMenuItem(QMenu *menu, const CommandEntry &command)
{
    if (command.separatorBefore)
        menu->addSeparator();
    // The item starts without text; ShowAsCommand gives it its caption and stores the command
    // number in its data.
    QAction *item = menu->addAction(QString());
    item->setObjectName(QString::fromLatin1(command.objectName));
    item->setShortcuts(command.shortcuts);
    ShowAsCommand(item, command);
    showsSetting(menu, item, command);
    return item;
}

QToolButton *makeToolbarButton(const CommandEntry &command, const QFont &captionFont)
{
    auto *button = new QToolButton;
    // Named by the button's index, for example "ToolbarButton3".
    button->setObjectName(QStringLiteral("ToolbarButton%1").arg(command.button.index));
    button->setText(QString::fromLatin1(command.button.caption));
    button->setIcon(pictureIcon(QString::fromLatin1(command.button.picture)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFont(captionFont);
    // "New List (Ctrl+N)": the caption with the shortcut that does the same.
    QString toolTip = QString::fromLatin1(command.button.caption);
    // Only the first shortcut is shown, in the platform's own notation.
    if (!command.shortcuts.isEmpty())
        toolTip += QStringLiteral(" (%1)").arg(command.shortcuts.constFirst().toString(QKeySequence::NativeText));
    button->setToolTip(toolTip);
    return button;
}

// The button's drop-down, when commands name it as theirs; entries are told apart by key.
QMenu *makeDropDown(int index, QToolButton *button)
{
    // Stays null until a command names this button, so a button that no command names gets no
    // drop-down and nullptr is returned.
    QMenu *dropDown = nullptr;
    for (const CommandEntry &command : MainCommands()) {
        if (command.entry.button != index)
            continue;
        if (!dropDown)
            dropDown = new QMenu(button);
        QAction *entry = dropDown->addAction(QString::fromLatin1(command.entry.text));
        // The key is stored in the entry's data, where the triggered handler in
        // BuildToolbarButtons reads it.
        entry->setData(QString::fromLatin1(command.entry.key));
        showsSetting(dropDown, entry, command);
    }
    return dropDown;
}

} // namespace

CommandMenus BuildCommandMenus(QMenuBar *bar, const std::function<void(Command)> &run)
{
    CommandMenus built;
    for (const CommandEntry &command : MainCommands()) {
        if (!command.menu)
            continue;
        QAction *item = addMenuItem(menuNamed(bar, built.menus, QString::fromLatin1(command.menu)), command);
        // The command number is read from the item's data when it fires, not when it is built, so
        // after ShowAsCommand repoints the item it runs the new command.
        QObject::connect(item, &QAction::triggered, bar, [item, run] { run(Command(item->data().toInt())); });
        // Keyed by the command the item was built for; ShowAsCommand changes what the item runs,
        // not this key.
        built.items.insert(command.command, item);
    }
    return built;
}

void ShowAsCommand(QAction *item, const CommandEntry &command)
{
    item->setText(QString::fromUtf8(command.caption));
    item->setData(int(command.command));
}

void BuildToolbarButtons(QToolBar *toolbar, const std::function<void(int index)> &buttonClicked,
                         const std::function<void(const QString &key)> &entryClicked)
{
    // Small captions under the pictures, growing with the desktop's font.
    QFont captionFont = toolbar->font();
    // Seven points scaled by the desktop's growth: a growth of 1.5 gives 10.5 points.
    captionFont.setPointSizeF(7 * DesktopFontGrowth());
    // Stops at the first index with no button, so buttons are numbered from 1 with no gaps.
    for (int index = 1; const CommandEntry *command = FindToolbarButton(index); ++index) {
        QToolButton *button = makeToolbarButton(*command, captionFont);
        QObject::connect(button, &QToolButton::clicked, toolbar, [buttonClicked, index] { buttonClicked(index); });
        if (QMenu *dropDown = makeDropDown(index, button)) {
            QObject::connect(dropDown, &QMenu::triggered, toolbar,
                             [entryClicked](QAction *entry) { entryClicked(entry->data().toString()); });
            button->setMenu(dropDown);
            // With this mode a click on the button itself still reports its index, and the arrow
            // opens the drop-down.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        toolbar->addWidget(button);
    }
}

#include "app/main_commands.h"

#include <QSet>
#include <QTest>

// The command table itself: what the menus, toolbar and dispatch built from it rely on.
class MainCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each identity, menu item name and drop-down key once; each command runs something.
    void namesAndKeysAreUnique()
    {
        QSet<int> commands;
        QSet<QString> names;
        QSet<QString> keys;
        for (const CommandEntry &entry : MainCommands()) {
            QVERIFY2(entry.run, qPrintable(QString::number(int(entry.command))));
            QVERIFY(!commands.contains(int(entry.command)));
            commands.insert(int(entry.command));
            if (entry.objectName) {
                QVERIFY2(!names.contains(QLatin1String(entry.objectName)), entry.objectName);
                names.insert(QLatin1String(entry.objectName));
            }
            if (entry.entry.key) {
                QVERIFY2(!keys.contains(QLatin1String(entry.entry.key)), entry.entry.key);
                keys.insert(QLatin1String(entry.entry.key));
            }
            QCOMPARE(FindCommand(entry.command), &entry);
        }
    }

    // Every menu item stands in a known menu, and every submenu in one listed before it.
    void menusAreKnown()
    {
        QSet<QString> menus;
        for (const MenuEntry &menu : MainMenus()) {
            if (menu.parent)
                QVERIFY2(menus.contains(QLatin1String(menu.parent)), menu.objectName);
            menus.insert(QLatin1String(menu.objectName));
        }
        for (const CommandEntry &entry : MainCommands()) {
            QCOMPARE(!entry.menu, !entry.objectName);
            if (entry.menu)
                QVERIFY2(menus.contains(QLatin1String(entry.menu)), entry.objectName);
        }
    }

    // Buttons 1 to 7, one command each, and drop-down entries only on those buttons.
    void toolbarButtonsAreNumberedWithoutGaps()
    {
        for (int index = 1; index <= 7; ++index) {
            const CommandEntry *button = FindToolbarButton(index);
            QVERIFY(button);
            QCOMPARE(button->button.index, index);
        }
        QVERIFY(!FindToolbarButton(0));
        QVERIFY(!FindToolbarButton(8));
        for (const CommandEntry &entry : MainCommands())
            if (entry.entry.key)
                QVERIFY(entry.entry.button >= 1 && entry.entry.button <= 7);
        QCOMPARE(FindToolbarEntry(QStringLiteral("CheckForDupes"))->command, Command::RemoveDuplicatedFiles);
        QVERIFY(!FindToolbarEntry(QStringLiteral("NoSuchKey")));
    }
};

QTEST_MAIN(MainCommandsTest)
#include "main_commands_test.moc"

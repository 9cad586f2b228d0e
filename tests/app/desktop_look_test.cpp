/*
 * Runs a Qt Test suite that opens each of the program's windows and checks it: screen-reader names
 * and roles, the Tab order, access keys, keyboard handling, readable colours in a light and a dark
 * palette, texts that fit at larger fonts, tooltips, version text and reports of files that failed
 * to open. Before each test, init creates fresh settings and a ScriptedPlatform, which records
 * what the windows open and report. open() builds a window by its name and registers a closer in
 * m_closers. cleanup runs those closers, newest first, and then resets the main window, palette,
 * font, platform and settings in that order.
 */
#include "list_window_double.h"
#include "open_new_list.h"
#include "scripted_platform.h"
#include "temporary_settings.h"

#include "app/main_window.h"
#include "app/splashscreen.h"
#include "app/startup.h"
#include "filelist/list_info.h"
#include "filelist/sort_wizard.h"
#include "join/join_engine.h"
#include "join/join_wizard.h"
#include "settings/about_window.h"
#include "settings/preferences_window.h"
#include "settings/settings_file.h"
#include "settings/settings_windows.h"
#include "settings/tips_window.h"
#include "version.h"
#include "widgets/window_look.h"
#include "platform/qt_platform.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <map>

// Registers QAccessible::Role as a metatype so it can serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

// The "darker" scheme of the desktop's Qt theme tool (qt6ct), role by role.
QPalette darkerPalette()
{
    // Entry i becomes the colour of QPalette::ColorRole i, so the twenty entries set roles 0 to 19
    // in enum order. Any later role keeps the value from the default-constructed palette.
    const char *colors[] = {"#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947", "#ffffff",
                            "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0", "#12608a", "#f9f9f9",
                            "#0986d3", "#a70b06", "#5c5b5a", "#ffffff", "#3f3f36", "#ffffff"};
    QPalette palette;
    // The int-to-enum cast depends on QPalette::ColorRole numbering its roles from 0 without gaps.
    for (int role = 0; role < int(std::size(colors)); ++role)
        palette.setColor(QPalette::ColorRole(role), QColor(QLatin1String(colors[role])));
    return palette;
}

// The colours a widget shows in its area of a picture of its window: the commonest one (its
// background) and the one that stands out most from it (its text).
struct ShownColors {
    QColor background;
    QColor text;
};

// Needs a non-empty area that lies inside the image; the caller intersects it with image.rect().
// The right and bottom edges are counted, because the loops use <=.
ShownColors shownColors(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    // The map runs in QRgb order and only a strictly higher count takes over, so a tie goes to the
    // smaller QRgb. With counts {A:10, B:10, C:3} and A < B, A is chosen.
    QRgb commonest = counts.begin()->first;
    for (const auto &[color, count] : counts)
        if (count > counts[commonest])
            commonest = color;
    // The text colour starts equal to the background, which is a contrast of 1. A colour replaces
    // it only by contrasting strictly more, so an area of a single colour reports text equal to
    // background.
    ShownColors shown{QColor(commonest), QColor(commonest)};
    for (const auto &entry : counts)
        if (ContrastRatio(QColor(entry.first), shown.background) > ContrastRatio(shown.text, shown.background))
            shown.text = QColor(entry.first);
    return shown;
}

// Strips access-key markers so that a text can be compared with what is shown or measured; "&Open"
// becomes "Open".
QString withoutAccessKey(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Why a control's text does not fit it, or an empty text.
QString clipping(QWidget *control)
{
    // Labels that show a pixmap or have no text are never reported as clipped.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        // A wrapping label is clipped when the height it needs at its present width is more than
        // the height it has.
        if (label->wordWrap())
            return label->heightForWidth(label->width()) > label->height() ? label->text() : QString();
        // A single-line label needs the advance of its text, plus its indent (a negative indent
        // counts as 0), plus its margin on both sides. For example, a 80 px text with indent -1
        // and margin 2 needs 84 px of contents width. It also needs one font line of contents
        // height.
        const int needed = label->fontMetrics().horizontalAdvance(withoutAccessKey(label->text()))
            + qMax(0, label->indent()) + 2 * label->margin();
        const bool tooNarrow = needed > label->contentsRect().width();
        const bool tooLow = label->fontMetrics().height() > label->contentsRect().height();
        return tooNarrow || tooLow ? label->text() : QString();
    }
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        if (button->text().isEmpty())
            return {};
        // A push button may be narrower than the style's usual width, as long as its text and
        // the style's margins fit.
        const int textAndMargins = button->fontMetrics().horizontalAdvance(withoutAccessKey(button->text()))
            + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        // The width required is the smaller of the text plus margins and the size hint. With 50 px
        // of text, a 6 px margin and a size hint of 80, the button must be at least 62 px wide.
        return qMin(textAndMargins, button->sizeHint().width()) > button->width() ? button->text() : QString();
    }
    // Any other button with text, such as a tool, check or radio button, must be at least as wide
    // as its size hint.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        if (!button->text().isEmpty() && button->width() < button->sizeHint().width())
            return button->text();
    return {};
}

} // namespace

// Each test slot opens windows through open() or mainWindow(). These register closers or own the
// window, so cleanup can undo whatever a test left showing.
class DesktopLookTest : public QObject {
    Q_OBJECT

private:
    // Settings are replaced in init and released last in cleanup, after every window that may read
    // them is gone.
    std::unique_ptr<TemporarySettings> m_settings;
    // The scripted platform is inspected through its messages, opened and revealed lists, and its
    // openingFails switch is set by tests.
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<MainWindow> m_mainWindow;
    ListWindowDouble m_listWindow;
    // Holds the join output and the path of the missing file. It lives as long as the test object,
    // so paths built from it stay valid across tests.
    QTemporaryDir m_folder;
    // What closes the windows a test opened, last opened first.
    QList<std::function<void()>> m_closers;

    // Creates the main window lazily, at most once between cleanups, with a new text list, and
    // shows it. cleanup destroys it through reset().
    MainWindow &mainWindow()
    {
        if (!m_mainWindow) {
            m_mainWindow = std::make_unique<MainWindow>();
            m_mainWindow->fileList().StartNewList(ListType::Text);
            m_mainWindow->show();
        }
        return *m_mainWindow;
    }

    // The closer deletes the window through a QPointer, so a window already destroyed elsewhere is
    // deleted as null, which does nothing. Prepending makes the last window opened the first one
    // closed.
    template <typename Window>
    Window *owned(Window *window)
    {
        QPointer<Window> guarded(window);
        m_closers.prepend([guarded] { delete guarded.data(); });
        window->show();
        return window;
    }

    // Opens one of the program's windows by its name, as the user would meet it.
    QWidget *open(const QString &name)
    {
        // An unknown name falls through to the About window.
        if (name == QLatin1String("MainWindow"))
            return &mainWindow();
        if (name == QLatin1String("SortWizard"))
            return owned(new SortWizard(m_listWindow));
        if (name == QLatin1String("ListInfo"))
            return owned(new ListInfo(m_listWindow));
        if (name == QLatin1String("JoinWizard"))
            return openJoinWizard();
        if (name == QLatin1String("NewList"))
            return openNewListAtStartUp();
        if (name == QLatin1String("Splashscreen"))
            return owned(Splashscreen::load([] {}));
        if (name == QLatin1String("PreferencesWindow")) {
            // The settings windows are single instances reached through instance(), so they are
            // closed rather than deleted.
            ShowPreferences(nullptr);
            return settingsWindow(PreferencesWindow::instance());
        }
        if (name == QLatin1String("TipsWindow")) {
            ShowTipOfTheDay();
            return settingsWindow(TipsWindow::instance());
        }
        ShowAbout(nullptr);
        return settingsWindow(AboutWindow::instance());
    }

    // Registers a closer that closes the window, and only if it still exists when cleanup runs.
    QWidget *settingsWindow(QWidget &window)
    {
        QPointer<QWidget> guarded(&window);
        m_closers.prepend([guarded] {
            if (guarded)
                guarded->close();
        });
        return &window;
    }

    // The start-up showing: "Do not ask me again" is shown.
    QWidget *openNewListAtStartUp()
    {
        // ShowNewList takes the main window, so it is created first. StartingUp is set so the
        // dialog shows its start-up form; the closer clears it before closing whichever dialog is
        // then open.
        mainWindow();
        StartingUp = true;
        ShowNewList(*m_mainWindow);
        NewList *dialog = openNewList();
        m_closers.prepend([] {
            StartingUp = false;
            if (NewList *open = openNewList())
                open->close();
        });
        return dialog;
    }

    // A TEXT join whose script never started: the wizard reaches its finished state at once; told
    // then that the join wrote its output, it shows every control it has.
    QWidget *openJoinWizard()
    {
        // The list is parented to the wizard below, so deleting the wizard in cleanup also frees
        // the list. The engine writes out.txt inside m_folder.
        auto *list = new FileList;
        list->StartNewList(ListType::Text);
        auto *wizard = new JoinWizard(
            nullptr, *list,
            std::make_unique<JoinEngine>(*list, m_folder.filePath(QStringLiteral("out.txt")),
                                         [] { return EditingOptions(); }));
        list->setParent(wizard);
        owned(wizard);
        auto *options = wizard->findChild<QPushButton *>(QStringLiteral("OptionsButton"));
        // Waits up to 5 s, in 10 ms steps, for the options button to show, which marks the
        // finished state. It goes on anyway once the time runs out.
        QDeadlineTimer deadline(5000);
        while (!options->isVisible() && !deadline.hasExpired())
            QTest::qWait(10);
        // Reports a successful join so that the output link and the open buttons become visible.
        static_cast<JoinWizard *>(wizard)->finished(JoinOutcome::Joined);
        return wizard;
    }

    // Places the window's controls now, as showing it would; a window placed by hand has no layout.
    static void layOut(QWidget *window)
    {
        // Texts set since the window was made ask for a new layout by a posted event, which
        // climbs one nested layout per round.
        for (int round = 0; round < 8; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Activates the top layout itself, so the children get their geometry even if no
        // LayoutRequest reached it.
        if (QLayout *layout = window->layout())
            layout->activate();
    }

    // Lays out first so the picture shows current texts and sizes rather than the geometry from
    // the window's creation.
    static QImage picture(QWidget *window)
    {
        layOut(window);
        return window->grab().toImage();
    }

    // The toolbar shows every button with its caption at the font's size, the column headings
    // read whole, and "(Change)" keeps clear of "List Information".
    static void verifyMainWindowFollowsTheFont(MainWindow &window, qreal points)
    {
        auto *toolbar = window.findChild<QWidget *>(QStringLiteral("Toolbar"));
        // Toolbar buttons 1 to 7 must be visible and lie wholly inside the toolbar's rectangle.
        for (int index = 1; index <= 7; ++index) {
            auto *button = window.findChild<QToolButton *>(QStringLiteral("ToolbarButton%1").arg(index));
            QVERIFY2(button->isVisibleTo(&window) && toolbar->rect().contains(button->geometry()),
                     qPrintable(button->text()));
            // The captions may shrink to 7/9 of the desktop size, with 0.01 of tolerance. At 18 pt
            // a button's font must be at least 13.99 pt.
            QVERIFY(button->font().pointSizeF() >= points * 7 / 9 - 0.01);
            QVERIFY(button->height() >= button->sizeHint().height());
        }
        QHeaderView *header = window.listView()->horizontalHeader();
        // Every column but the last must be at least as wide as its heading's text.
        for (int column = 0; column < header->count() - 1; ++column) {
            const QString heading = header->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(heading), qPrintable(heading));
        }
        const QWidget *change = window.findChild<QWidget *>(QStringLiteral("ChangeListType"));
        const QWidget *listInfo = window.findChild<QWidget *>(QStringLiteral("ListInfoLabel"));
        // Both rectangles are mapped into window coordinates because the two widgets may have
        // different parents.
        const QRect changeAt(change->mapTo(&window, QPoint()), change->size());
        const QRect listInfoAt(listInfo->mapTo(&window, QPoint()), listInfo->size());
        // A gap of at least one average character must remain between the right edge of "(Change)"
        // and the left edge of the list label.
        QVERIFY(changeAt.right() + change->fontMetrics().averageCharWidth() < listInfoAt.left());
    }

private Q_SLOTS:
    void init()
    {
        // Settings hold one tip so that the tips window has text to show and to measure.
        m_settings = std::make_unique<TemporarySettings>(QByteArray("[Tips]\r\nCount=1\r\nTip1=Tips help.\r\n"));
        m_platform = std::make_unique<ScriptedPlatform>();
        // m_listWindow outlives single tests, so each test starts it on a fresh text list.
        m_listWindow.fileList().StartNewList(ListType::Text);
    }

    void cleanup()
    {
        // Closers run in list order, which is the reverse of the order the windows were opened.
        for (const std::function<void()> &close : std::as_const(m_closers))
            close();
        m_closers.clear();
        m_mainWindow.reset();
        // The splash loads these two hidden; the next test loads them afresh.
        if (PreferencesWindow::isLoaded())
            PreferencesWindow::instance().close();
        if (TipsWindow::isLoaded())
            TipsWindow::instance().close();
        // Restores the palette and font that the colour and font tests change, so later tests see
        // the defaults.
        QApplication::setPalette(QPalette());
        QApplication::setFont(QFont());
        // The platform and settings go only after every window is closed or destroyed.
        m_platform.reset();
        m_settings.reset();
    }

    // Each control speaks for itself to a screen reader: a name and the role it plays.
    void controlsHaveNamesAndRoles_data()
    {
        // Each row names a window, a control's object name, the role expected and the name
        // expected. An empty name checks the role alone.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        const struct {
            const char *window, *control;
            QAccessible::Role role;
            const char *name;
        } rows[] = {
            {"MainWindow", "ListView", QAccessible::Table, "Files to join"},
            {"MainWindow", "UpButton", QAccessible::Button, "Move Item Up"},
            {"MainWindow", "DownButton", QAccessible::Button, "Move Item Down"},
            {"MainWindow", "DeleteButton", QAccessible::Button, "Remove Item (right-click for more options)"},
            {"MainWindow", "OpenButton", QAccessible::Button, "Open File"},
            {"MainWindow", "PropertiesButton", QAccessible::Button, "File Properties"},
            {"MainWindow", "ChangeListType", QAccessible::Link, "Change List Type"},
            {"MainWindow", "ListInfoLabel", QAccessible::Link, "List Information"},
            {"MainWindow", "StatusIndicator", QAccessible::Graphic,
             "Status Indicator: Red, your list cannot be merged this way"},
            {"SortWizard", "SortField", QAccessible::ComboBox, "On which column would you like to sort?"},
            {"SortWizard", "SortMethod", QAccessible::ComboBox, "How would you like to sort this column?"},
            {"SortWizard", "SortButton", QAccessible::Button, "Sort List"},
            {"PreferencesWindow", "TabStrip", QAccessible::PageTabList, ""},
            {"PreferencesWindow", "StripFirstLinesValue", QAccessible::EditableText, "First lines to strip off"},
            {"PreferencesWindow", "StripLastLinesValue", QAccessible::EditableText, "Last lines to strip off"},
            {"PreferencesWindow", "InsertBetweenFilesValue", QAccessible::EditableText,
             "File to insert between files"},
            {"PreferencesWindow", "ChooseInsertBetweenFile", QAccessible::Button,
             "Choose the file to insert between files"},
            {"TipsWindow", "TipText", QAccessible::EditableText, "Tip of the day"},
            {"TipsWindow", "ShowAtStartup", QAccessible::CheckBox, "Show at startup"},
            {"AboutWindow", "LinkLabel", QAccessible::Link, Version::MakerUrl},
            {"NewList", "OptionWORD", QAccessible::RadioButton, "WORD"},
            {"NewList", "DoNotAskMeAgain", QAccessible::CheckBox, "Do not ask me again"},
            {"ListInfo", "InfoView", QAccessible::Tree, "List Info"},
            {"JoinWizard", "ProgressBar", QAccessible::ProgressBar, "Join progress"},
            {"JoinWizard", "OptionsButton", QAccessible::Button, "Options"},
            {"JoinWizard", "OpenFileButton", QAccessible::Button, "Open File"},
            {"JoinWizard", "OpenFolderButton", QAccessible::Button, "Open Folder"},
            {"JoinWizard", "OutputFileLink", QAccessible::Link, "Open out.txt"},
            {"Splashscreen", "VisitUsAtValue", QAccessible::Link, Version::MakerUrl},
        };
        // Rows are titled "window control", for example "SortWizard SortField".
        for (const auto &row : rows)
            QTest::addRow("%s %s", row.window, row.control)
                << QString::fromLatin1(row.window) << QString::fromLatin1(row.control) << row.role
                << QString::fromLatin1(row.name);
    }

    void controlsHaveNamesAndRoles()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        // open() registers the window's closer, so cleanup closes it even when a check below
        // fails.
        QWidget *found = open(window)->findChild<QWidget *>(control);
        QVERIFY(found);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(found);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), role);
        QString spoken = accessible->text(QAccessible::Name);
        // A combo box's name is its value on this desktop; its question comes from the label
        // that labels it.
        const auto labels = accessible->relations(QAccessible::Label);
        // For a combo box with a labelling relation, the name spoken is taken from the first label
        // instead.
        if (role == QAccessible::ComboBox && !labels.isEmpty())
            spoken = labels.constFirst().first->text(QAccessible::Name);
        // Only a tab list may have an empty name.
        QVERIFY2(!spoken.isEmpty() || role == QAccessible::PageTabList, qPrintable(control));
        // Access-key markers are stripped before comparing, so "&Sort List" matches "Sort List".
        if (!name.isEmpty())
            QCOMPARE(withoutAccessKey(spoken), name);
    }

    void windows_data()
    {
        QTest::addColumn<QString>("window");
        // Also serves as the data for the tab-order test, which rows a window per entry.
        for (const char *window : {"MainWindow", "SortWizard", "ListInfo", "JoinWizard", "NewList", "Splashscreen",
                                   "PreferencesWindow", "TipsWindow", "AboutWindow"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    // Every control the keyboard reaches has a name, and each one the Tab key reaches is in
    // sight: Tab never lands on something the user cannot see.
    void everyControlInTheTabOrderIsNamedAndInSight_data() { windows_data(); }
    void everyControlInTheTabOrderIsNamedAndInSight()
    {
        QFETCH(QString, window);
        QWidget *shown = open(window);
        QVERIFY(shown);
        layOut(shown);
        int reached = 0;
        // findChildren searches the whole tree, hidden controls included; controls without Tab
        // focus or not visible within the window are skipped.
        for (QWidget *widget : shown->findChildren<QWidget *>()) {
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(shown))
                continue;
            ++reached;
            // The control's rectangle, mapped into window coordinates, must lie wholly inside the
            // window.
            const QRect place(widget->mapTo(shown, QPoint(0, 0)), widget->size());
            QVERIFY2(shown->rect().contains(place), qPrintable(widget->objectName()));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            // Tab lists and scroll bars are the only roles that may go unnamed.
            const bool named = !accessible->text(QAccessible::Name).isEmpty()
                || accessible->role() == QAccessible::PageTabList || accessible->role() == QAccessible::ScrollBar;
            QVERIFY2(named, qPrintable(widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName()));
        }
        // Keeps a window with no Tab stop from passing without checking anything.
        QVERIFY(reached > 0);
    }

    // Within each menu an access key leads to one entry only.
    void accessKeysAreUniqueWithinEachMenu()
    {
        // The menus from the menu bar, plus the join wizard's options menu, must come to at least
        // 8 in all.
        QList<QMenu *> menus = mainWindow().menuBar()->findChildren<QMenu *>();
        QWidget *wizard = open(QStringLiteral("JoinWizard"));
        menus << wizard->findChild<QMenu *>(QStringLiteral("OptionsMenu"));
        QVERIFY(menus.size() >= 8);
        for (QMenu *menu : std::as_const(menus)) {
            QMap<int, QString> keys;
            for (QAction *entry : menu->actions()) {
                if (entry->isSeparator())
                    continue;
                // mnemonic() is empty for a text with no access key, so every non-separator entry
                // must have one. The first key's combined value is used as the map key for
                // duplicates.
                const QKeySequence key = QKeySequence::mnemonic(entry->text());
                QVERIFY2(!key.isEmpty(), qPrintable(entry->text()));
                QVERIFY2(!keys.contains(key[0].toCombined()),
                         qPrintable(keys.value(key[0].toCombined()) + QStringLiteral(" / ") + entry->text()));
                keys.insert(key[0].toCombined(), entry->text());
            }
        }
    }

    // The side buttons, the links and the status indicator answer the keyboard as they answer
    // the mouse.
    void sideButtonsLinksAndStatusTakeTheKeyboard()
    {
        MainWindow &window = mainWindow();
        // Files that exist, so that the status is green rather than orange for missing files.
        QTemporaryDir folder;
        QList<ListRow> rows;
        for (const char *name : {"a", "b", "c"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            rows.append(ListRow{{QString(), QString(), QString(), file.fileName()}});
        }
        window.fileList().setRows(rows);
        window.fileList().UpdateListInfo();
        // Rows are numbered from 1 here: row 3 holds "c". Moving it up leaves it at position 2,
        // and moving it down puts it back at 3.
        window.selectRow(3);
        window.activateWindow();

        QWidget *up = window.findChild<QWidget *>(QStringLiteral("UpButton"));
        up->setFocus();
        QTest::keyClick(up, Qt::Key_Return);
        // QTRY_COMPARE polls, since the move may finish only after queued events are handled.
        QTRY_COMPARE(window.selectedPosition(), 2);
        QCOMPARE(window.fileList().cell(2, FileList::FilepathCell), folder.filePath(QStringLiteral("c")));
        QWidget *down = window.findChild<QWidget *>(QStringLiteral("DownButton"));
        down->setFocus();
        QTest::keyClick(down, Qt::Key_Space);
        QTRY_COMPARE(window.selectedPosition(), 3);

        QWidget *status = window.findChild<QWidget *>(QStringLiteral("StatusIndicator"));
        QVERIFY(status->toolTip().startsWith(QStringLiteral("Status Indicator: Green")));
        // Enter on the indicator must produce exactly one message through the platform, which
        // carries the green status.
        QTest::keyClick(status, Qt::Key_Enter);
        QCOMPARE(m_platform->messages.size(), 1);
        QVERIFY(m_platform->messages.at(0).text.startsWith(QStringLiteral("Status: Green")));

        // The list is emptied before its type is changed. Return on the link turns Text into Word,
        // and the accessible press action turns it back.
        window.fileList().ClearList();
        QWidget *change = window.findChild<QWidget *>(QStringLiteral("ChangeListType"));
        QTest::keyClick(change, Qt::Key_Return);
        QCOMPARE(window.fileList().listType(), ListType::Word);
        QAccessible::queryAccessibleInterface(change)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QCOMPARE(window.fileList().listType(), ListType::Text);
    }

    // Ctrl+Tab goes from tab 0 to 1 and then wraps to 0; Ctrl+PageUp wraps from 0 to 1, and
    // Ctrl+PageDown goes back to 0. The note shows only on tab 1.
    void preferencesTabsTurnFromTheKeyboard()
    {
        QWidget *window = open(QStringLiteral("PreferencesWindow"));
        auto *tabs = window->findChild<QTabBar *>(QStringLiteral("TabStrip"));
        QWidget *note = window->findChild<QWidget *>(QStringLiteral("EditingNoteLabel"));
        window->activateWindow();
        // The window must be active before key clicks sent to it are delivered as shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(note->isVisible());
        QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!note->isVisible());
        QTest::keyClick(window, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 1);
        QTest::keyClick(window, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 0);
    }

    // Bands, links, tips and notes take the theme's colours: every text reads on its background
    // in a light theme and in a dark one.
    void textsReadInLightAndDarkThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        const char *controls[][2] = {
            {"SortWizard", "HeaderText"},       {"SortWizard", "HeaderSubText"},
            {"JoinWizard", "HeaderText"},       {"JoinWizard", "WrittenSizeLabel"},
            {"JoinWizard", "OutputFileLink"},
            {"PreferencesWindow", "EditingNoteLabel"}, {"PreferencesWindow", "HeaderSubText"},
            {"TipsWindow", "TipText"},          {"AboutWindow", "LinkLabel"},
            {"MainWindow", "ChangeListType"},   {"MainWindow", "ListInfoLabel"},
            {"NewList", "HeaderText"},          {"Splashscreen", "VisitUsAtValue"},
            {"Splashscreen", "DisclaimerText"}, {"Splashscreen", "VersionLabel"},
        };
        // Each of the fifteen controls runs once per theme, for thirty rows.
        for (const bool dark : {false, true})
            for (const auto &control : controls)
                QTest::addRow("%s %s %s", dark ? "dark" : "light", control[0], control[1])
                    << dark << QString::fromLatin1(control[0]) << QString::fromLatin1(control[1]);
    }

    void textsReadInLightAndDarkThemes()
    {
        QFETCH(bool, dark);
        QFETCH(QString, window);
        QFETCH(QString, control);
        // The palette is set before the window is opened, so the window is built with it.
        if (dark)
            QApplication::setPalette(darkerPalette());
        QWidget *shown = open(window);
        // The editing note sits on the second tab and is visible only when that tab is current.
        if (control == QLatin1String("EditingNoteLabel"))
            shown->findChild<QTabBar *>(QStringLiteral("TabStrip"))->setCurrentIndex(1);
        QWidget *text = shown->findChild<QWidget *>(control);
        QVERIFY(text && text->isVisible());
        // A plain-text edit paints its text in its viewport, so the viewport's area is the one
        // measured.
        if (auto *edit = qobject_cast<QPlainTextEdit *>(text))
            text = edit->viewport();
        const QImage image = picture(shown);
        // The grab is in device pixels, so widget coordinates are scaled. At a ratio of 2, a
        // control at (10,5) sized 40×20 becomes the area (20,10) sized 80×40.
        const QRect area(text->mapTo(shown, QPoint(0, 0)) * image.devicePixelRatio(),
                         text->size() * image.devicePixelRatio());
        // Intersecting with the image keeps every pixel read within bounds.
        const ShownColors colors = shownColors(image, area & image.rect());
        const double contrast = ContrastRatio(colors.text, colors.background);
        // On failure, the message gives both colours and the contrast found.
        QVERIFY2(contrast >= ReadableContrast,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(colors.text.name(), colors.background.name()).arg(contrast)));
    }

    // At larger desktop fonts (12 pt, and 150 % and 200 % of the usual 9 pt) the windows grow to
    // show every text whole.
    void textsFitLargerFonts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<qreal>("points");
        // Three sizes times nine windows make twenty-seven rows.
        for (const qreal points : {12.0, 13.5, 18.0})
            for (const char *window : {"SortWizard", "ListInfo", "NewList", "Splashscreen", "PreferencesWindow",
                                       "TipsWindow", "AboutWindow", "JoinWizard", "MainWindow"})
                QTest::addRow("%s %g pt", window, points) << QString::fromLatin1(window) << points;
    }

    void textsFitLargerFonts()
    {
        QFETCH(QString, window);
        QFETCH(qreal, points);
        QFont font = QApplication::font();
        font.setPointSizeF(points);
        // The application font is set before opening, so the window is built and laid out at that
        // size.
        QApplication::setFont(font);
        QWidget *shown = open(window);
        layOut(shown);
        // The controls are listed before the tab switch. The switch makes the second page's
        // controls visible, so their texts are checked too.
        QList<QWidget *> controls = shown->findChildren<QWidget *>();
        if (auto *preferences = qobject_cast<PreferencesWindow *>(shown)) {
            preferences->findChild<QTabBar *>(QStringLiteral("TabStrip"))->setCurrentIndex(1);
            layOut(shown);
        }
        for (QWidget *control : std::as_const(controls)) {
            if (!control->isVisibleTo(shown))
                continue;
            const QString clipped = clipping(control);
            QVERIFY2(clipped.isEmpty(), qPrintable(control->objectName() + QStringLiteral(": ") + clipped));
        }
        // The main window also gets the checks on its toolbar, headings and links.
        if (auto *main = qobject_cast<MainWindow *>(shown))
            verifyMainWindowFollowsTheFont(*main, points);
    }

    // The toolbar's buttons each say what they do and their shortcut.
    void toolbarButtonsHaveTooltipsWithTheirShortcuts()
    {
        MainWindow &window = mainWindow();
        // "Check List" is the only button whose tooltip has no shortcut.
        const QStringList expected{"New List (Ctrl+N)", "Open List (Ctrl+O)", "Save List (Ctrl+S)",
                                   "Add File(s) (Ctrl+F)", "Sort List (Ctrl+R)", "Check List", "Join Files! (F5)"};
        for (int index = 1; index <= 7; ++index)
            QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("ToolbarButton%1").arg(index))->toolTip(),
                     expected.at(index - 1));
    }

    // The splash, the About window, the main window's status bar and --version show the
    // project's version.
    void theVersionIsTheSameEverywhere()
    {
        const QString version = QStringLiteral(QUILLARY_VERSION);
        QCOMPARE(ProgramVersionText(), QStringLiteral("Quillary ") + version);
        QCOMPARE(open(QStringLiteral("Splashscreen"))->findChild<QLabel *>(QStringLiteral("VersionLabel"))->text(),
                 QStringLiteral("Version: ") + version);
        QCOMPARE(open(QStringLiteral("AboutWindow"))->findChild<QLabel *>(QStringLiteral("ProgramVersion"))->text(),
                 QStringLiteral("Quillary ") + version);
        // The status panel's text has a trailing space after the version.
        QCOMPARE(mainWindow().findChild<QLabel *>(QStringLiteral("StatusProgramPanel"))->text(),
                 QStringLiteral("Quillary %1 ").arg(version));
    }

    // The desktop's own opener reports a file that is not there as not opened.
    void theDesktopOpenerReportsAMissingFile()
    {
        // Uses the real desktop platform rather than the scripted one.
        QVERIFY(!QtPlatform().openWithDefaultProgram(m_folder.filePath(QStringLiteral("gone.txt"))));
    }

    // When the desktop cannot open a file the user hears which one, instead of nothing.
    void failedOpensAreTold()
    {
        // With openingFails set, the scripted platform records each path it is asked to open and
        // reports the attempt as failed.
        m_platform->openingFails = true;
        MainWindow &window = mainWindow();
        window.fileList().setRows({ListRow{{QString(), QString(), QString(), QStringLiteral("/data/report.xyz")}}});
        window.selectRow(1);
        QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("OpenButton")), Qt::LeftButton);

        // A ReadMe file is created in the program folder before the help action runs, and removed
        // after it.
        const QString readMe = ProgramFolder() + QStringLiteral("/ReadMe.htm");
        QFile file(readMe);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        window.findChild<QAction *>(QStringLiteral("HelpManual"))->trigger();
        QFile::remove(readMe);
        // Both attempts are recorded, in the order they were made: the list's file first, then the
        // manual.
        QCOMPARE(m_platform->opened, QStringList({QStringLiteral("/data/report.xyz"), readMe}));
        QCOMPARE(m_platform->messages.size(), 2);
        QVERIFY(m_platform->messages.at(0).text.startsWith(QStringLiteral("Unable to open (/data/report.xyz)!")));
        QVERIFY(m_platform->messages.at(1).text.startsWith(QStringLiteral("Unable to open (%1)!").arg(readMe)));

        m_platform->opened.clear();
        QWidget *wizard = open(QStringLiteral("JoinWizard"));
        // Messages are cleared after the wizard opens, so only the messages from the two actions
        // below are counted.
        m_platform->messages.clear();
        wizard->findChild<QAction *>(QStringLiteral("OptionsLaunchFile"))->trigger();
        wizard->findChild<QAction *>(QStringLiteral("OptionsOpenFolder"))->trigger();

        const QString output = m_folder.filePath(QStringLiteral("out.txt"));
        QCOMPARE(m_platform->opened, QStringList{output});
        QCOMPARE(m_platform->revealed, QStringList{output});
        QCOMPARE(m_platform->messages.size(), 2);
        QVERIFY(m_platform->messages.at(0).text.startsWith(QStringLiteral("Unable to open (%1)!").arg(output)));
        QVERIFY(m_platform->messages.at(1).text.startsWith(QStringLiteral("Unable to show (%1)").arg(output)));
        // Failing to show the folder is reported with the exclamation icon.
        QCOMPARE(m_platform->messages.at(1).icon, MessageIcon::Exclamation);
    }
};

// Creates the QApplication and runs every private slot as a test. The moc include supplies the
// Q_OBJECT code for a class defined in a source file.
QTEST_MAIN(DesktopLookTest)
#include "desktop_look_test.moc"

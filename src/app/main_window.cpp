#include "app/main_window.h"

#include "adding/add_files.h"
#include "app/info_panel.h"
#include "app/list_type_change.h"
#include "app/list_view.h"
#include "app/new_list.h"
#include "app/picture_button.h"
#include "app/status_bar.h"
#include "app/window_placement.h"
#include "filelist/list_history.h"
#include "filelist/list_info.h"
#include "persistence/list_file.h"
#include "platform/platform.h"
#include "settings/recent_lists.h"
#include "settings/settings_file.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace {

MainWindow *currentMainWindow = nullptr;

// 6600 x 5040 twips outside; the frame the window manager adds is not ours to size.
constexpr QSize clientSize(432, 306);
// 810 twips: picture and caption below it.
constexpr int toolbarHeight = 54;
constexpr QSize toolbarIconSize(24, 24);

// "&1 book.qly (~/lists)": the access key, the name, and its folder with the home folder short.
QString recentListEntryText(int number, const QString &path)
{
    const QFileInfo file(path);
    QString folder = file.path();
    const QString home = QDir::homePath();
    if (folder == home || folder.startsWith(home + QLatin1Char('/')))
        folder.replace(0, home.size(), QStringLiteral("~"));
    QString shown = QStringLiteral("%1 (%2)").arg(file.fileName(), folder);
    // A "&" of the name is shown as it is, not taken for an access key.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    currentMainWindow = this;
    setObjectName(QStringLiteral("MainWindow"));
    showCaption(m_fileList.caption());
    setWindowIcon(pictureIcon(QStringLiteral("Quillary")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    createMenus();
    createToolbar();
    setCentralWidget(createCentralWidget());
    createStatusBar();
    connectModel();
    connect(qApp, &QGuiApplication::commitDataRequest, this, &MainWindow::commitSessionData);
    fitMinimumSizeToTexts();
    // The first start takes a comfortable part of the screen; later starts the remembered place.
    resize(minimumSize());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        resize(FirstStartSize(screen->availableGeometry().size(), minimumSize()));
        move(screen->availableGeometry().center() - rect().center());
    }
    restorePlacement();
    m_listView->setFocus();
}

MainWindow::~MainWindow()
{
    if (currentMainWindow == this)
        currentMainWindow = nullptr;
}

MainWindow *MainWindow::instance()
{
    return currentMainWindow;
}

QTableView *MainWindow::listView() const
{
    return m_listView;
}

void MainWindow::createMenus()
{
    m_menus = BuildCommandMenus(menuBar(), [this](Command command) { runCommand(command); });
    QMenu *fileMenu = m_menus.menus.value(QStringLiteral("FileMenu"));
    m_menus.menus.value(QStringLiteral("FileRecentLists"))->setToolTipsVisible(true);
    connect(fileMenu, &QMenu::aboutToShow, this, [this] {
        m_menus.items.value(Command::SaveListAs)->setEnabled(!ListPath().isEmpty());
        fillRecentListsMenu();
    });
    nameUndoSteps();
}

void MainWindow::nameUndoSteps()
{
    QAction *undo = m_menus.items.value(Command::Undo);
    QAction *redo = m_menus.items.value(Command::Redo);
    // "Undo Remove Duplicated Files".
    const auto update = [this, undo, redo] {
        const QUndoStack *history = m_fileList.undoStack();
        const QString undoCaption = QString::fromLatin1(FindCommand(Command::Undo)->caption);
        const QString redoCaption = QString::fromLatin1(FindCommand(Command::Redo)->caption);
        undo->setEnabled(history->canUndo());
        redo->setEnabled(history->canRedo());
        undo->setText(history->canUndo() ? undoCaption + QLatin1Char(' ') + history->undoText() : undoCaption);
        redo->setText(history->canRedo() ? redoCaption + QLatin1Char(' ') + history->redoText() : redoCaption);
    };
    connect(m_fileList.undoStack(), &QUndoStack::indexChanged, this, update);
    connect(m_fileList.undoStack(), &QUndoStack::cleanChanged, this, update);
    update();
}

void MainWindow::createToolbar()
{
    QToolBar *toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setObjectName(QStringLiteral("Toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setIconSize(toolbarIconSize);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Seven captioned buttons share the fixed width of the window.
    toolbar->layout()->setSpacing(0);
    toolbar->layout()->setContentsMargins(0, 0, 0, 0);
    setContextMenuPolicy(Qt::NoContextMenu);
    BuildToolbarButtons(
        toolbar, [this](int index) { toolbarButtonClicked(index); },
        [this](const QString &key) { toolbarEntryClicked(key); });
    // Captions grow with the desktop's font, and the bar with them.
    toolbar->setFixedHeight(std::max(toolbarHeight, toolbar->sizeHint().height()));
}

// The list with the info panel below it, and the control panel's column at their right.
QWidget *MainWindow::createCentralWidget()
{
    auto *central = new QWidget;
    auto *centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(2, 2, 2, 2);
    centralLayout->setSpacing(2);
    auto *listColumn = new QVBoxLayout;
    listColumn->setSpacing(2);

    m_listView = new ListView(&m_fileList);
    connectListView();
    listColumn->addWidget(m_listView, 1);
    auto *infoPanel = new InfoPanel(m_fileList);
    infoPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(infoPanel, &InfoPanel::changeListTypeClicked, this, [this] { ChangeListType(*this); });
    connect(infoPanel, &InfoPanel::listInfoClicked, this, [this] { ShowListInfo(*this); });
    listColumn->addWidget(infoPanel);
    centralLayout->addLayout(listColumn, 1);
    QWidget *controlPanel = createControlPanel();
    controlPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    centralLayout->addWidget(controlPanel);
    return central;
}

void MainWindow::connectListView()
{
    connect(m_listView, &ListView::openRequested, this, &MainWindow::openSelectedFile);
    connect(m_listView, &ListView::popupRequested, this, &MainWindow::showListPopup);
    connect(m_listView, &ListView::filesDropped, this,
            [this](const QStringList &openable, const QStringList &notOpenable, int before) {
                AddDroppedFiles(*this, openable, notOpenable, before);
            });
    connect(m_listView->horizontalHeader(), &QHeaderView::sectionClicked, this, &MainWindow::sortByHeader);
}

QWidget *MainWindow::createControlPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("ControlPanel"));
    panel->setAutoFillBackground(true);
    // The theme's pale note colour: light yellow in a light theme, dark in a dark one.
    panel->setBackgroundRole(QPalette::ToolTipBase);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    const struct {
        const char *name;
        const char *picture;
        const char *toolTip;
        Command command;
        bool autoRepeat;
    } buttons[] = {
        {"UpButton", "Up", "Move Item Up", Command::MoveItemUp, true},
        {"DownButton", "Down", "Move Item Down", Command::MoveItemDown, true},
        {"DeleteButton", "Delete", "Remove Item (right-click for more options)", Command::RemoveItem, false},
        {"OpenButton", "Open", "Open File", Command::OpenFile, false},
        {"PropertiesButton", "Properties", "File Properties", Command::FileProperties, false},
    };
    for (const auto &button : buttons) {
        auto *pictureButton = new PictureButton(QString::fromLatin1(button.picture),
                                                QString::fromLatin1(button.toolTip));
        pictureButton->setObjectName(QString::fromLatin1(button.name));
        pictureButton->setAutoRepeat(button.autoRepeat);
        connect(pictureButton, &PictureButton::clicked, this, [this, command = button.command] { runCommand(command); });
        if (button.command == Command::RemoveItem)
            connect(pictureButton, &PictureButton::rightReleased, this, &MainWindow::showRemovePopup);
        layout->addWidget(pictureButton);
    }
    layout->addStretch();
    return panel;
}

void MainWindow::createStatusBar()
{
    m_statusBar = new StatusBar(m_fileList, this);
    connect(m_statusBar, &StatusBar::cancelClicked, this, [this] { CancelAdding(*this); });
    setStatusBar(m_statusBar);
}

void MainWindow::connectModel()
{
    connect(&m_fileList, &FileList::captionChanged, this, &MainWindow::showCaption);
    connect(&m_fileList, &FileList::modifiedChanged, this, &QWidget::setWindowModified);
    connect(&m_fileList, &FileList::rowsRestored, this, &MainWindow::showMovedRows);
    connect(m_fileList.undoStack(), &QUndoStack::indexChanged, this, &MainWindow::showSortIndicator);
    // A command that adds rows (in as many runs as it likes) ends by putting its step on the
    // history: its first added row is selected then, so that the keys act on a row in sight.
    connect(&m_fileList, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int) {
        m_firstAddedRow = m_firstAddedRow < 0 ? first : qMin(m_firstAddedRow, first);
    });
    connect(m_fileList.undoStack(), &QUndoStack::indexChanged, this, &MainWindow::selectFirstAddedRow);
}

void MainWindow::selectFirstAddedRow()
{
    const int row = std::exchange(m_firstAddedRow, -1);
    // Rows that a command selected itself (a paste) stay selected as they are.
    if (row >= 0 && row < m_fileList.count() && !m_listView->selectionModel()->isRowSelected(row, {}))
        selectRow(row + 1);
}

void MainWindow::fitMinimumSizeToTexts()
{
    // The designed size is the least, grown to show every text of the panels whole at a larger
    // desktop font or with longer figures, and wide enough for every toolbar button (a toolbar
    // would hide those that do not fit); the list takes whatever more the user gives the window.
    QSize least = clientSize.expandedTo(minimumSizeHint());
    if (const auto *toolbar = findChild<QToolBar *>(QStringLiteral("Toolbar")))
        least.setWidth(std::max(least.width(), toolbar->sizeHint().width()));
    if (least != minimumSize())
        setMinimumSize(least);
}

void MainWindow::showCaption(const QString &caption)
{
    // The desktop's mark of unsaved changes goes where "[*]" stands.
    setWindowTitle(caption + QStringLiteral("[*]"));
}

int MainWindow::selectedPosition() const
{
    const QModelIndex current = m_listView->currentIndex();
    if (current.isValid() && m_listView->selectionModel()->isRowSelected(current.row(), {}))
        return current.row() + 1;
    const QList<int> selected = selectedPositions();
    return selected.isEmpty() ? 0 : selected.constFirst();
}

QList<int> MainWindow::selectedPositions() const
{
    return m_listView->selectedPositions();
}

QString MainWindow::selectedPath() const
{
    return m_fileList.cell(selectedPosition(), FileList::FilepathCell);
}

void MainWindow::selectRow(int position)
{
    if (!m_fileList.isValidPosition(position))
        return;
    m_listView->selectOnlyRow(position - 1);
}

void MainWindow::selectRows(const QList<int> &positions)
{
    QList<int> indexes;
    for (const int position : positions)
        if (m_fileList.isValidPosition(position))
            indexes.append(position - 1);
    if (indexes.isEmpty())
        return;
    const QModelIndex first = m_fileList.index(indexes.constFirst(), 0);
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // One range per block of neighbours: a selection model merges ranges one by one.
    QItemSelection rows;
    for (const RowRun &run : runsOf(indexes))
        rows.append(QItemSelectionRange(m_fileList.index(run.first, 0),
                                        m_fileList.index(run.end() - 1, FileList::CellCount - 1)));
    m_listView->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    m_listView->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_listView->scrollTo(first);
}

void MainWindow::focusListView()
{
    m_listView->setFocus();
}

void MainWindow::showProgress(int maximum)
{
    m_statusBar->showProgress(maximum);
}

void MainWindow::setProgressValue(int value)
{
    m_statusBar->setProgressValue(value);
}

int MainWindow::progressValue() const
{
    return m_statusBar->progressValue();
}

int MainWindow::progressMaximum() const
{
    return m_statusBar->progressMaximum();
}

void MainWindow::hideProgress()
{
    m_statusBar->hideProgress();
}

bool MainWindow::progressShown() const
{
    return m_statusBar->progressShown();
}

void MainWindow::setActivityText(const QString &text)
{
    m_statusBar->setActivityText(text);
}

QString MainWindow::activityText() const
{
    return m_statusBar->activityText();
}

void MainWindow::setCancelLinkShown(bool shown)
{
    m_statusBar->setCancelLinkShown(shown);
}

QProgressBar *MainWindow::addFilesProgressBar() const
{
    return m_statusBar->progressBar();
}

QWidget *MainWindow::cancelOverlay() const
{
    return m_statusBar->cancelOverlay();
}

void MainWindow::setListRepaintsEnabled(bool enabled)
{
    m_listView->setUpdatesEnabled(enabled);
}

void MainWindow::runCommand(Command command)
{
    if (const CommandEntry *entry = FindCommand(command))
        entry->run(*this);
}

void MainWindow::toolbarButtonClicked(int index)
{
    if (const CommandEntry *entry = FindToolbarButton(index))
        entry->run(*this);
}

void MainWindow::toolbarEntryClicked(const QString &key)
{
    if (const CommandEntry *entry = FindToolbarEntry(key))
        entry->run(*this);
}

void MainWindow::openSelectedFile()
{
    if (selectedPosition() != 0)
        OpenWithDefaultProgram(this, selectedPath());
}

void MainWindow::showSelectedFileProperties()
{
    if (selectedPosition() != 0)
        Platform::instance().showFileProperties(this, selectedPath());
}

void MainWindow::openReadMe()
{
    const QString readMe = ProgramFolder() + QStringLiteral("/ReadMe.htm");
    if (QFile::exists(readMe))
        OpenWithDefaultProgram(this, readMe);
    else
        Platform::instance().showMessage(this, QStringLiteral("Unable to find (ReadMe.htm) document!"),
                                         MessageIcon::Error);
}

void MainWindow::removeSelectedItem()
{
    // With nothing selected, the row the keyboard is on.
    QList<int> positions = selectedPositions();
    if (const QModelIndex current = m_listView->currentIndex(); positions.isEmpty() && current.isValid())
        positions.append(current.row() + 1);
    if (!positions.isEmpty())
        m_fileList.RemoveListItems(positions);
}

void MainWindow::clearList()
{
    const MessageAnswer answer = Platform::instance().showMessage(
        this, QStringLiteral("Are you sure you would like to clear your list?"), MessageIcon::Question,
        MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes)
        m_fileList.ClearList();
    else
        m_fileList.UpdateListInfo();
}

namespace {
QString removalReport(int removed)
{
    return QStringLiteral("Operation Complete!\rItems Removed: %1").arg(removed);
}
} // namespace

void MainWindow::removeDuplicatedFiles()
{
    const int removed = m_fileList.RemoveDuplicatedFiles();
    Platform::instance().showMessage(this, removalReport(removed), MessageIcon::Information);
}

void MainWindow::removeDeadFiles()
{
    const int removed = m_fileList.RemoveDeadFiles();
    Platform::instance().showMessage(this, removalReport(removed), MessageIcon::Information);
}

void MainWindow::showMovedRows(const QList<int> &positions)
{
    // Rows an undo put back are selected here, not as added rows.
    m_firstAddedRow = -1;
    if (positions.isEmpty())
        return;
    // The current row moved with its row; it stays the row the keyboard is on.
    const QModelIndex current = m_listView->currentIndex();
    const bool currentMoved = current.isValid() && positions.contains(current.row() + 1);
    selectRows(positions);
    if (currentMoved) {
        m_listView->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        m_listView->scrollTo(current);
    }
    focusListView();
}

void MainWindow::moveSelectedItemsTo(FileList::MoveTarget target)
{
    const QList<int> positions = selectedPositions();
    if (!positions.isEmpty())
        showMovedRows(m_fileList.MoveItems(positions, target));
}

void MainWindow::sortByHeader(int column)
{
    // The header has already turned its indicator: a second click on a column sorts it descending.
    QHeaderView *header = m_listView->horizontalHeader();
    const Qt::SortOrder order = header->sortIndicatorSection() == column ? header->sortIndicatorOrder()
                                                                          : Qt::AscendingOrder;
    m_fileList.sort(column, order);
    header->setSortIndicator(column, order);
}

void MainWindow::showSortIndicator()
{
    // Shown while the list stands in the order a sort left it; any later change takes it away.
    const std::optional<ListSortOrder> order = m_fileList.sortOrder();
    m_listView->horizontalHeader()->setSortIndicator(
        order ? order->cell : -1, order && order->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void MainWindow::restorePlacement()
{
    const WindowPlacement placement = ReadWindowPlacement();
    QHeaderView *header = m_listView->horizontalHeader();
    for (int column = 0; column < placement.columnWidths.size() && column < FileList::CellCount - 1; ++column)
        header->resizeSection(column, placement.columnWidths.at(column));
    if (placement.geometry.isEmpty())
        return;
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    setGeometry(FitIntoScreens(placement.geometry, screens, minimumSize()));
    if (placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::savePlacement() const
{
    WindowPlacement placement;
    placement.geometry = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    placement.maximized = isMaximized();
    for (int column = 0; column < FileList::CellCount - 1; ++column)
        placement.columnWidths.append(m_listView->horizontalHeader()->sectionSize(column));
    WriteWindowPlacement(placement);
}

void MainWindow::showListPopup(const QPoint &globalPosition)
{
    // In the list popup the Preferences item stands for File Properties, the selected row's.
    QAction *preferences = m_menus.items.value(Command::Preferences);
    ShowAsCommand(preferences, *FindCommand(Command::FileProperties));
    Platform::instance().popupMenu(m_menus.menus.value(QStringLiteral("EditMenu")), globalPosition);
    ShowAsCommand(preferences, *FindCommand(Command::Preferences));
}

void MainWindow::showRemovePopup()
{
    // Close to the top left corner of the Delete button.
    const QPoint at(m_listView->width() + 9, m_listView->geometry().top() + 77);
    Platform::instance().popupMenu(m_menus.menus.value(QStringLiteral("EditRemoveItems")),
                                   centralWidget()->mapToGlobal(at));
}

void MainWindow::newList()
{
    if (m_unsavedChanges.mayLeave(ListLeaving::StartingNew))
        ShowNewList(*this);
}

void MainWindow::openList()
{
    if (m_unsavedChanges.mayLeave(ListLeaving::OpeningAnother))
        OpenListFile(*this);
}

void MainWindow::openRecentList(const QString &path)
{
    // A list that is gone replaces nothing: its message comes without the question first.
    if (QFileInfo::exists(path) && !m_unsavedChanges.mayLeave(ListLeaving::OpeningAnother))
        return;
    if (!LoadListFile(*this, path))
        RecentLists::remove(path);
}

void MainWindow::fillRecentListsMenu()
{
    qDeleteAll(m_recentListEntries);
    m_recentListEntries.clear();
    QMenu *menu = m_menus.menus.value(QStringLiteral("FileRecentLists"));
    // The separator above Clear Recent Lists.
    QAction *separator = menu->actions().constFirst();
    const QStringList paths = RecentLists::read();
    for (int number = 1; number <= paths.size(); ++number) {
        const QString &path = paths.at(number - 1);
        auto *entry = new QAction(recentListEntryText(number, path), menu);
        entry->setObjectName(QStringLiteral("RecentList%1").arg(number));
        entry->setToolTip(path);
        connect(entry, &QAction::triggered, this, [this, path] { openRecentList(path); });
        menu->insertAction(separator, entry);
        m_recentListEntries.append(entry);
    }
    menu->setEnabled(!paths.isEmpty());
}

bool MainWindow::letListGoForSessionEnd(bool mayAsk)
{
    return m_unsavedChanges.letGoForSessionEnd(mayAsk);
}

void MainWindow::commitSessionData(QSessionManager &manager)
{
    const bool mayAsk = m_fileList.isModified() && manager.allowsInteraction();
    const bool mayEnd = letListGoForSessionEnd(mayAsk);
    if (mayAsk)
        manager.release();
    if (!mayEnd)
        manager.cancel();
}

bool MainWindow::event(QEvent *event)
{
    // Files come and go while the user works elsewhere: the list looks again on coming back.
    if (event->type() == QEvent::WindowActivate)
        m_fileList.CheckMissingFiles();
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        m_listedFilesWatcher.setActive(event->type() == QEvent::Show);
    const bool handled = QMainWindow::event(event);
    // A text grew (a larger font, a longer figure) and the layout has taken it in.
    if (event->type() == QEvent::LayoutRequest)
        fitMinimumSizeToTexts();
    return handled;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program once changes to the list are settled; of the
    // settings only the window's own place is written. exit(), not quit(): quit() closes every
    // other window first, and the settings windows write their keys when they close.
    if (!m_unsavedChanges.mayClose()) {
        event->ignore();
        return;
    }
    savePlacement();
    event->accept();
    QCoreApplication::exit(0);
}

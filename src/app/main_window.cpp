#include "app/main_window.h"

#include "adding/add_files.h"
#include "app/list_type_change.h"
#include "app/list_view.h"
#include "app/new_list.h"
#include "app/picture_button.h"
#include "app/window_placement.h"
#include "filelist/list_history.h"
#include "filelist/list_info.h"
#include "filelist/missing_row_delegate.h"
#include "filelist/path_bytes.h"
#include "filelist/sort_wizard.h"
#include "join/join_command.h"
#include "persistence/clipboard_transfer.h"
#include "persistence/list_file.h"
#include "platform/platform.h"
#include "settings/recent_lists.h"
#include "settings/settings_file.h"
#include "settings/windows.h"
#include "version.h"
#include "widgets/link_label.h"
#include "widgets/pictures.h"
#include "widgets/window_look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

MainWindow *currentMainWindow = nullptr;

const QString preferencesCaption = QStringLiteral("&Preferences");
const QString beforeExiting = QStringLiteral("exiting");
const QString beforeOpening = QStringLiteral("opening another list");
const QString filePropertiesCaption = QStringLiteral("&File Properties");

// 6600 x 5040 twips outside; the frame the window manager adds is not ours to size.
constexpr QSize clientSize(432, 306);
// 810 twips: picture and caption below it.
constexpr int toolbarHeight = 54;
constexpr QSize toolbarIconSize(24, 24);
// 300 twips.
constexpr int statusBarHeight = 20;
constexpr QSize dotSize(12, 12);
constexpr QSize typePictureSize(16, 16);

QLabel *infoLabel(const QString &text, bool bold, const QString &objectName = {})
{
    auto *label = new QLabel(text);
    label->setFont(ProgramFont(8.25, bold));
    label->setObjectName(objectName);
    return label;
}

QAction *addMenuItem(QMenu *menu, const QString &objectName, const QString &caption,
                     const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    return action;
}

// Enter, Return or Space: the keys that press a focused control.
bool isPressKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// The dropped local files: the paths the program can open by name, and the escaped paths of
// those it cannot (names that are not valid UTF-8, which the URL carries percent-encoded).
struct DroppedPaths {
    QStringList openable;
    QStringList notOpenable;
    bool isEmpty() const { return openable.isEmpty() && notOpenable.isEmpty(); }
};

DroppedPaths localPathsOf(const QMimeData *mime)
{
    DroppedPaths paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (NameOpensAsText(bytes))
            paths.openable << url.toLocalFile();
        else
            paths.notOpenable << EscapedPath(bytes);
    }
    return paths;
}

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

    // The list with the info panel below it, and the control panel's column at their right.
    auto *central = new QWidget;
    auto *centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(2, 2, 2, 2);
    centralLayout->setSpacing(2);
    auto *listColumn = new QVBoxLayout;
    listColumn->setSpacing(2);

    m_listView = new ListView;
    m_listView->setObjectName(QStringLiteral("ListView"));
    m_listView->setAccessibleName(QStringLiteral("Files to join"));
    m_listView->setModel(&m_fileList);
    m_listView->setItemDelegate(new MissingRowDelegate(m_listView));
    m_listView->verticalHeader()->hide();
    m_listView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_listView->verticalHeader()->setDefaultSectionSize(m_listView->fontMetrics().height() + 4);
    m_listView->setShowGrid(false);
    m_listView->setWordWrap(false);
    m_listView->horizontalHeader()->setHighlightSections(false);
    m_listView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->horizontalHeader()->setStretchLastSection(true);
    m_listView->horizontalHeader()->setSectionsMovable(false);
    m_listView->horizontalHeader()->setSectionsClickable(true);
    m_listView->horizontalHeader()->setSortIndicatorShown(true);
    m_listView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_listView->viewport()->installEventFilter(this);
    connect(m_listView, &QTableView::doubleClicked, this, [this] { openSelectedFile(); });
    connect(m_listView, &ListView::openRequested, this, &MainWindow::openSelectedFile);
    connect(m_listView, &ListView::popupRequested, this, &MainWindow::showListPopup);
    connect(m_listView->horizontalHeader(), &QHeaderView::sectionClicked, this, &MainWindow::sortByHeader);
    listColumn->addWidget(m_listView, 1);
    QWidget *infoPanel = createInfoPanel();
    infoPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    listColumn->addWidget(infoPanel);
    centralLayout->addLayout(listColumn, 1);
    QWidget *controlPanel = createControlPanel();
    controlPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    centralLayout->addWidget(controlPanel);
    setCentralWidget(central);

    createStatusBar();
    connectModel();
    connect(qApp, &QGuiApplication::commitDataRequest, this, &MainWindow::commitSessionData);
    fitMinimumSizeToTexts();
    resize(minimumSize());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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

void MainWindow::createMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    connect(addMenuItem(fileMenu, QStringLiteral("FileNewList"), QStringLiteral("&New List"),
                        QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, &MainWindow::newList);
    connect(addMenuItem(fileMenu, QStringLiteral("FileOpenList"), QStringLiteral("&Open List"),
                        QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &MainWindow::openList);
    m_recentListsMenu = fileMenu->addMenu(QStringLiteral("&Recent Lists"));
    m_recentListsMenu->setObjectName(QStringLiteral("FileRecentLists"));
    m_recentListsMenu->setToolTipsVisible(true);
    fileMenu->addSeparator();
    connect(addMenuItem(fileMenu, QStringLiteral("FileSaveList"), QStringLiteral("&Save List"),
                        QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] { SaveListFile(*this, false); });
    m_saveListAs = addMenuItem(fileMenu, QStringLiteral("FileSaveListAs"), QStringLiteral("Save List &As..."));
    connect(m_saveListAs, &QAction::triggered, this, [this] { SaveListFile(*this, true); });
    fileMenu->addSeparator();
    connect(addMenuItem(fileMenu, QStringLiteral("FileJoinFiles"), QStringLiteral("&Join Files!"),
                        QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, [this] { StartJoin(*this); });
    fileMenu->addSeparator();
    connect(addMenuItem(fileMenu, QStringLiteral("FileExit"), QStringLiteral("&Exit"),
                        QKeySequence(Qt::CTRL | Qt::Key_E)),
            &QAction::triggered, this, &MainWindow::close);
    connect(fileMenu, &QMenu::aboutToShow, this, [this] {
        m_saveListAs->setEnabled(!ListPath().isEmpty());
        fillRecentListsMenu();
    });

    m_editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    QMenu *clipboard = m_editMenu->addMenu(QStringLiteral("&Clipboard"));
    clipboard->setObjectName(QStringLiteral("EditClipboard"));
    createUndoItems(m_editMenu, clipboard->menuAction());
    connect(addMenuItem(clipboard, QStringLiteral("ClipboardCut"), QStringLiteral("Cu&t Item"),
                        QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, [this] {
                if (const QList<int> positions = selectedPositions(); !positions.isEmpty())
                    CopyListItems(*this, positions, true);
            });
    connect(addMenuItem(clipboard, QStringLiteral("ClipboardCopy"), QStringLiteral("&Copy Item"),
                        QKeySequence(Qt::CTRL | Qt::Key_C)),
            &QAction::triggered, this, [this] {
                if (const QList<int> positions = selectedPositions(); !positions.isEmpty())
                    CopyListItems(*this, positions, false);
            });
    connect(addMenuItem(clipboard, QStringLiteral("ClipboardPaste"), QStringLiteral("&Paste Item"),
                        QKeySequence(Qt::CTRL | Qt::Key_V)),
            &QAction::triggered, this, [this] { PasteListItem(*this); });
    clipboard->addSeparator();
    connect(addMenuItem(clipboard, QStringLiteral("ClipboardCopyList"), QStringLiteral("Copy &List"),
                        QKeySequence(Qt::CTRL | Qt::Key_B)),
            &QAction::triggered, this, [this] { CopyListToClipboard(*this); });
    m_editMenu->addSeparator();
    connect(addMenuItem(m_editMenu, QStringLiteral("EditAddFiles"), QStringLiteral("&Add File(s)"),
                        QKeySequence(Qt::CTRL | Qt::Key_F)),
            &QAction::triggered, this, [this] { AddFilesFromDialog(*this); });
    connect(addMenuItem(m_editMenu, QStringLiteral("EditAddDirectory"), QStringLiteral("Add &Directory"),
                        QKeySequence(Qt::CTRL | Qt::Key_D)),
            &QAction::triggered, this, [this] { AddFilesFromDirectory(*this); });
    m_editMenu->addSeparator();

    m_removeItemsMenu = m_editMenu->addMenu(QStringLiteral("&Remove Item(s)"));
    m_removeItemsMenu->setObjectName(QStringLiteral("EditRemoveItems"));
    connect(addMenuItem(m_removeItemsMenu, QStringLiteral("RemoveItemsRemoveItem"), QStringLiteral("&Remove Item"),
                        QKeySequence(Qt::Key_Delete)),
            &QAction::triggered, this, &MainWindow::removeSelectedItem);
    connect(addMenuItem(m_removeItemsMenu, QStringLiteral("RemoveItemsClearList"), QStringLiteral("&Clear List"),
                        QKeySequence(Qt::SHIFT | Qt::Key_Delete)),
            &QAction::triggered, this, &MainWindow::clearList);
    m_removeItemsMenu->addSeparator();
    connect(addMenuItem(m_removeItemsMenu, QStringLiteral("RemoveItemsRemoveDuplicatedFiles"),
                        QStringLiteral("Remove &Duplicated Files"), QKeySequence(Qt::CTRL | Qt::Key_Q)),
            &QAction::triggered, this, &MainWindow::removeDuplicatedFiles);
    connect(addMenuItem(m_removeItemsMenu, QStringLiteral("RemoveItemsRemoveDeadFiles"),
                        QStringLiteral("Remove D&ead Files"), QKeySequence(Qt::CTRL | Qt::Key_W)),
            &QAction::triggered, this, &MainWindow::removeDeadFiles);

    QMenu *move = m_editMenu->addMenu(QStringLiteral("&Move Selected Item"));
    move->setObjectName(QStringLiteral("MoveSelectedItem"));
    createMoveItems(move);
    m_editMenu->addSeparator();
    connect(addMenuItem(m_editMenu, QStringLiteral("EditSortWizard"), QStringLiteral("&Sort Wizard"),
                        QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, [this] { ShowSortWizard(*this); });
    m_editMenu->addSeparator();
    m_editPreferences = addMenuItem(m_editMenu, QStringLiteral("EditPreferences"), preferencesCaption);
    connect(m_editPreferences, &QAction::triggered, this, &MainWindow::onPreferencesItem);

    QMenu *viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    connect(addMenuItem(viewMenu, QStringLiteral("ViewListInfo"), QStringLiteral("&List Info"),
                        QKeySequence(Qt::CTRL | Qt::Key_I)),
            &QAction::triggered, this, [this] { ShowListInfo(*this); });
    viewMenu->addSeparator();
    connect(addMenuItem(viewMenu, QStringLiteral("ViewFileProperties"), QStringLiteral("&File Properties")),
            &QAction::triggered, this, &MainWindow::showSelectedFileProperties);

    QMenu *helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("HelpMenu"));
    connect(addMenuItem(helpMenu, QStringLiteral("HelpManual"), QStringLiteral("&Read Me"), QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, &MainWindow::openReadMe);
    helpMenu->addSeparator();
    connect(addMenuItem(helpMenu, QStringLiteral("TipOfTheDay"), QStringLiteral("&Tip of the day")),
            &QAction::triggered, this, [] { ShowTipOfTheDay(); });
    helpMenu->addSeparator();
    connect(addMenuItem(helpMenu, QStringLiteral("HelpAbout"), QStringLiteral("&About...")),
            &QAction::triggered, this, [this] { ShowAbout(this); });
}

void MainWindow::createToolbar()
{
    struct ToolbarButton {
        const char *caption;
        const char *picture;
        QList<QPair<QString, QString>> entries; // text, key
    };
    const ToolbarButton buttons[] = {
        {"New List", "ToolbarNewList", {}},
        {"Open List", "ToolbarOpenList", {}},
        {"Save List", "ToolbarSaveList", {}},
        {"Add File(s)", "ToolbarAddFiles",
         {{QStringLiteral("Add File(s)"), QStringLiteral("AddFiles")},
          {QStringLiteral("Add Directory"), QStringLiteral("AddDirectory")}}},
        {"Sort List", "ToolbarSortList", {}},
        {"Check List", "ToolbarCheckList",
         {{QStringLiteral("For: Duplicated Files"), QStringLiteral("CheckForDupes")},
          {QStringLiteral("For: Dead Files"), QStringLiteral("CheckForDead")}}},
        {"Join Files!", "ToolbarJoinFiles", {}},
    };

    QToolBar *toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setObjectName(QStringLiteral("Toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setFixedHeight(toolbarHeight);
    toolbar->setIconSize(toolbarIconSize);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Seven captioned buttons share the fixed width of the window.
    toolbar->layout()->setSpacing(0);
    toolbar->layout()->setContentsMargins(0, 0, 0, 0);
    QFont captionFont = toolbar->font();
    captionFont.setPointSizeF(7);
    setContextMenuPolicy(Qt::NoContextMenu);

    int index = 0;
    for (const ToolbarButton &button : buttons) {
        ++index;
        auto *toolButton = new QToolButton;
        toolButton->setObjectName(QStringLiteral("ToolbarButton%1").arg(index));
        toolButton->setText(QString::fromLatin1(button.caption));
        toolButton->setIcon(pictureIcon(QString::fromLatin1(button.picture)));
        toolButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolButton->setAutoRaise(true);
        toolButton->setFont(captionFont);
        connect(toolButton, &QToolButton::clicked, this, [this, index] { toolbarButtonClicked(index); });
        if (!button.entries.isEmpty()) {
            auto *menu = new QMenu(toolButton);
            for (const auto &[text, key] : button.entries)
                menu->addAction(text)->setData(key);
            connect(menu, &QMenu::triggered, this,
                    [this](QAction *entry) { toolbarEntryClicked(entry->data().toString()); });
            toolButton->setMenu(menu);
            toolButton->setPopupMode(QToolButton::MenuButtonPopup);
        }
        toolbar->addWidget(toolButton);
    }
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
    } buttons[] = {
        {"UpButton", "Up", "Move Item Up"},
        {"DownButton", "Down", "Move Item Down"},
        {"DeleteButton", "Delete", "Remove Item (right-click for more options)"},
        {"OpenButton", "Open", "Open File"},
        {"PropertiesButton", "Properties", "File Properties"},
    };
    QList<PictureButton *> made;
    for (const auto &button : buttons) {
        auto *pictureButton = new PictureButton(QString::fromLatin1(button.picture),
                                                QString::fromLatin1(button.toolTip));
        pictureButton->setObjectName(QString::fromLatin1(button.name));
        layout->addWidget(pictureButton);
        made << pictureButton;
    }
    layout->addStretch();
    connect(made[0], &PictureButton::clicked, this, &MainWindow::moveSelectedItemUp);
    connect(made[1], &PictureButton::clicked, this, &MainWindow::moveSelectedItemDown);
    made[0]->setAutoRepeat(true);
    made[1]->setAutoRepeat(true);
    m_deleteButton = made[2];
    connect(m_deleteButton, &PictureButton::clicked, this, &MainWindow::removeSelectedItem);
    connect(m_deleteButton, &PictureButton::rightReleased, this, &MainWindow::showRemovePopup);
    connect(made[3], &PictureButton::clicked, this, &MainWindow::openSelectedFile);
    connect(made[4], &PictureButton::clicked, this, &MainWindow::showSelectedFileProperties);
    return panel;
}

QWidget *MainWindow::createInfoPanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("InfoPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setVerticalSpacing(1);

    m_listTypeImage = new QLabel;
    m_listTypeImage->setObjectName(QStringLiteral("ListTypeImage"));
    m_listTypeImage->setFixedSize(typePictureSize);
    m_listTypeValue = infoLabel(ListTypeText(m_fileList.listType()), false, QStringLiteral("ListTypeValue"));
    m_listSizeValue = infoLabel(m_fileList.sizeText(), false, QStringLiteral("ListSizeValue"));
    m_listCountValue = infoLabel(m_fileList.countText(), false, QStringLiteral("ListCountValue"));

    auto *changeListType = new LinkLabel(QStringLiteral("(Change)"));
    changeListType->setObjectName(QStringLiteral("ChangeListType"));
    changeListType->setToolTip(QStringLiteral("Change List Type"));
    changeListType->setAccessibleName(changeListType->toolTip());
    connect(changeListType, &LinkLabel::clicked, this, [this] { ChangeListType(*this); });
    auto *listInfoLabel = new LinkLabel(QStringLiteral("List Information"));
    listInfoLabel->setObjectName(QStringLiteral("ListInfoLabel"));
    QFont boldLink = listInfoLabel->font();
    boldLink.setBold(true);
    listInfoLabel->setFont(boldLink);
    connect(listInfoLabel, &LinkLabel::clicked, this, [this] { ShowListInfo(*this); });

    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(4);
    typeRow->addWidget(m_listTypeImage);
    typeRow->addWidget(m_listTypeValue);
    typeRow->addWidget(changeListType);
    typeRow->addStretch();

    grid->addWidget(infoLabel(QStringLiteral("List Type:"), true), 0, 0);
    grid->addLayout(typeRow, 0, 1);
    grid->addWidget(listInfoLabel, 0, 2, Qt::AlignRight);
    grid->addWidget(infoLabel(QStringLiteral("Filesize:"), true), 1, 0);
    grid->addWidget(m_listSizeValue, 1, 1);
    grid->addWidget(infoLabel(QStringLiteral("Total items in list:"), true), 2, 0);
    grid->addWidget(m_listCountValue, 2, 1);
    grid->setColumnStretch(1, 1);
    return panel;
}

void MainWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // The designed height, grown to show its texts whole at a larger font: the window gives its
    // status bar no more than this least height.
    bar->setMinimumHeight(qMax(statusBarHeight, bar->fontMetrics().height() + 5));
    bar->setSizeGripEnabled(false);

    // Panel 1: the program's name, covered by the progress bar while an add runs.
    auto *programPanel = new QWidget;
    auto *programLayout = new QGridLayout(programPanel);
    programLayout->setContentsMargins(0, 0, 0, 0);
    const QString programText = ProgramVersionText() + QLatin1Char(' ');
    auto *programLabel = new QLabel(programText);
    programLabel->setObjectName(QStringLiteral("StatusProgramPanel"));
    programLabel->setToolTip(programText);
    m_addFilesProgressBar = new QProgressBar;
    m_addFilesProgressBar->setObjectName(QStringLiteral("AddFilesProgressBar"));
    m_addFilesProgressBar->setTextVisible(false);
    m_addFilesProgressBar->setFixedHeight(statusBarHeight - 6);
    m_addFilesProgressBar->hide();
    programLayout->addWidget(programLabel, 0, 0);
    programLayout->addWidget(m_addFilesProgressBar, 0, 0);
    // The designed width, grown to show the version whole at a larger font.
    programPanel->setMinimumWidth(110);
    programPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    bar->addWidget(programPanel);

    // Panel 2: what is in progress, with the "(Cancel)" link to the right of its text.
    auto *activityPanel = new QWidget;
    auto *activityLayout = new QHBoxLayout(activityPanel);
    activityLayout->setContentsMargins(0, 0, 0, 0);
    m_activityText = new QLabel;
    m_activityText->setObjectName(QStringLiteral("StatusActivityPanel"));
    m_cancelOverlay = new QWidget;
    m_cancelOverlay->setObjectName(QStringLiteral("CancelOverlay"));
    auto *overlayLayout = new QHBoxLayout(m_cancelOverlay);
    overlayLayout->setContentsMargins(0, 0, 0, 0);
    auto *cancelLabel = new LinkLabel(QStringLiteral("(Cancel)"));
    cancelLabel->setObjectName(QStringLiteral("CancelLabel"));
    cancelLabel->setToolTip(QStringLiteral("Cancel Operation"));
    cancelLabel->setAccessibleName(cancelLabel->toolTip());
    connect(cancelLabel, &LinkLabel::clicked, this, [this] { CancelAdding(*this); });
    overlayLayout->addWidget(cancelLabel);
    m_cancelOverlay->hide();
    activityLayout->addWidget(m_activityText);
    activityLayout->addWidget(m_cancelOverlay);
    activityLayout->addStretch();
    bar->addWidget(activityPanel, 1);

    // Panel 3: the status indicator.
    m_statusIndicator = new QLabel;
    m_statusIndicator->setObjectName(QStringLiteral("StatusIndicator"));
    // Reached with Tab and explained with Enter or Space, as a click explains it.
    m_statusIndicator->setFocusPolicy(Qt::StrongFocus);
    showStatusMeaning();
    m_statusIndicator->setFixedWidth(24);
    m_statusIndicator->setAlignment(Qt::AlignCenter);
    m_statusIndicator->installEventFilter(this);
    bar->addPermanentWidget(m_statusIndicator);
}

void MainWindow::connectModel()
{
    connect(&m_fileList, &FileList::captionChanged, this, &MainWindow::showCaption);
    connect(&m_fileList, &FileList::modifiedChanged, this, &QWidget::setWindowModified);
    connect(&m_fileList, &FileList::listTypeChanged, this, &MainWindow::updateListTypePicture);
    connect(&m_fileList, &FileList::listInfoChanged, this, &MainWindow::updateListInfo);
    connect(&m_fileList, &FileList::rowsRestored, this, &MainWindow::showMovedRows);
    connect(m_fileList.undoStack(), &QUndoStack::indexChanged, this, &MainWindow::showSortIndicator);
}

void MainWindow::updateListTypePicture(ListType type)
{
    m_listTypeValue->setText(ListTypeText(type));
    const bool text = type == ListType::Text;
    m_listTypeImage->setPixmap(picture(text ? QStringLiteral("TEXTIcon") : QStringLiteral("WORDIcon"),
                                       typePictureSize));
}

void MainWindow::fitMinimumSizeToTexts()
{
    // The designed size is the least, grown to show every text of the panels whole at a larger
    // desktop font or with longer figures; the list takes whatever more the user gives the window.
    const QSize least = clientSize.expandedTo(minimumSizeHint());
    if (least != minimumSize())
        setMinimumSize(least);
}

void MainWindow::updateListInfo()
{
    m_listCountValue->setText(m_fileList.countText());
    m_listSizeValue->setText(m_fileList.sizeText());
    const ListStatus status = m_fileList.status();
    QString dot = QStringLiteral("RoodBolletje");
    if (status == ListStatus::Green)
        dot = QStringLiteral("GroenBolletje");
    else if (status == ListStatus::Orange)
        dot = QStringLiteral("OranjeBolletje");
    m_statusIndicator->setPixmap(picture(dot, dotSize));
    showStatusMeaning();
}

void MainWindow::showStatusMeaning()
{
    // The colour is said in words too.
    const QString meaning = StatusIndicatorText(m_fileList.status());
    m_statusIndicator->setToolTip(meaning);
    m_statusIndicator->setAccessibleName(meaning);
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
    const QModelIndex index = m_fileList.index(position - 1, 0);
    m_listView->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_listView->scrollTo(index);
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
    m_addFilesProgressBar->setMaximum(maximum);
    m_addFilesProgressBar->show();
}

void MainWindow::setProgressValue(int value)
{
    m_addFilesProgressBar->setValue(value);
}

int MainWindow::progressValue() const
{
    return m_addFilesProgressBar->value();
}

int MainWindow::progressMaximum() const
{
    return m_addFilesProgressBar->maximum();
}

void MainWindow::hideProgress()
{
    m_addFilesProgressBar->hide();
}

bool MainWindow::progressShown() const
{
    return !m_addFilesProgressBar->isHidden();
}

void MainWindow::setCancelLinkShown(bool shown)
{
    m_cancelOverlay->setVisible(shown);
}

void MainWindow::setListRepaintsEnabled(bool enabled)
{
    m_listView->setUpdatesEnabled(enabled);
}

void MainWindow::setActivityText(const QString &text)
{
    m_activityText->setText(text);
}

QString MainWindow::activityText() const
{
    return m_activityText->text();
}

void MainWindow::toolbarButtonClicked(int index)
{
    switch (index) {
    case 1: newList(); break;
    case 2: openList(); break;
    case 3: SaveListFile(*this, false); break;
    case 4: AddFilesFromDialog(*this); break;
    case 5: ShowSortWizard(*this); break;
    case 6:
        Platform::instance().showMessage(
            this, QStringLiteral("Please, select one of the check-tools by clicking on the arrow."),
            MessageIcon::Information);
        break;
    case 7: StartJoin(*this); break;
    default: break;
    }
}

void MainWindow::toolbarEntryClicked(const QString &key)
{
    if (key == QLatin1String("AddFiles"))
        AddFilesFromDialog(*this);
    else if (key == QLatin1String("AddDirectory"))
        AddFilesFromDirectory(*this);
    else if (key == QLatin1String("CheckForDupes"))
        removeDuplicatedFiles();
    else if (key == QLatin1String("CheckForDead"))
        removeDeadFiles();
}

void MainWindow::explainStatus()
{
    const ListStatus status = m_fileList.status();
    if (status == ListStatus::Green) {
        Platform::instance().showMessage(
            this, QStringLiteral("Status: Green\r\rThis status indicates that there is nothing wrong with your list."),
            MessageIcon::Information);
    } else if (status == ListStatus::Red) {
        Platform::instance().showMessage(
            this,
            QStringLiteral("Status: Red\r\rThis status indicates that your list cannot be merged this way.\r\r"
                           "Possible Reasons:\r-There are not enough items in your list."),
            MessageIcon::Error);
    } else if (status == ListStatus::Orange) {
        const int missing = m_fileList.missingCount();
        const QString what = missing == 1 ? QStringLiteral("1 listed file is missing. Use Remove Dead Files, or add it again.")
                                          : QStringLiteral("%1 listed files are missing. Use Remove Dead Files, or add them again.")
                                                .arg(missing);
        Platform::instance().showMessage(this, QStringLiteral("Status: Orange\r\r") + what, MessageIcon::Exclamation);
    }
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
    if (const QList<int> positions = selectedPositions(); !positions.isEmpty())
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

void MainWindow::moveSelectedItemUp()
{
    moveSelectedItemsTo(FileList::MoveTarget::Up);
}

void MainWindow::moveSelectedItemDown()
{
    moveSelectedItemsTo(FileList::MoveTarget::Down);
}

void MainWindow::createUndoItems(QMenu *editMenu, QAction *before)
{
    auto *undo = new QAction(QStringLiteral("&Undo"), editMenu);
    undo->setObjectName(QStringLiteral("EditUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto *redo = new QAction(QStringLiteral("R&edo"), editMenu);
    redo->setObjectName(QStringLiteral("EditRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    editMenu->insertAction(before, undo);
    editMenu->insertAction(before, redo);
    editMenu->insertSeparator(before);
    connect(undo, &QAction::triggered, &m_fileList, &FileList::undo);
    connect(redo, &QAction::triggered, &m_fileList, &FileList::redo);
    // The items name the step they would undo or redo: "Undo Remove Duplicated Files".
    const auto update = [this, undo, redo] {
        const QUndoStack *history = m_fileList.undoStack();
        undo->setEnabled(history->canUndo());
        redo->setEnabled(history->canRedo());
        undo->setText(history->canUndo() ? QStringLiteral("&Undo ") + history->undoText() : QStringLiteral("&Undo"));
        redo->setText(history->canRedo() ? QStringLiteral("R&edo ") + history->redoText() : QStringLiteral("R&edo"));
    };
    connect(m_fileList.undoStack(), &QUndoStack::indexChanged, this, update);
    connect(m_fileList.undoStack(), &QUndoStack::cleanChanged, this, update);
    update();
}

void MainWindow::createMoveItems(QMenu *moveMenu)
{
    const struct {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        FileList::MoveTarget target;
    } items[] = {
        {"MoveSelectedItemMoveItemUp", "Move Item &Up", QKeySequence(Qt::ALT | Qt::Key_Up), FileList::MoveTarget::Up},
        {"MoveSelectedItemMoveItemDown", "Move Item &Down", QKeySequence(Qt::ALT | Qt::Key_Down),
         FileList::MoveTarget::Down},
        {"MoveSelectedItemMoveToTop", "Move to &Top", QKeySequence(Qt::ALT | Qt::Key_Home), FileList::MoveTarget::Top},
        {"MoveSelectedItemMoveToBottom", "Move to &Bottom", QKeySequence(Qt::ALT | Qt::Key_End),
         FileList::MoveTarget::Bottom},
    };
    for (const auto &item : items) {
        QAction *action = addMenuItem(moveMenu, QString::fromLatin1(item.name), QString::fromLatin1(item.caption),
                                      item.shortcut);
        connect(action, &QAction::triggered, this, [this, target = item.target] { moveSelectedItemsTo(target); });
    }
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

void MainWindow::onPreferencesItem()
{
    // In the list popup this entry reads "File Properties" and acts on the selected row.
    if (m_editPreferences->text() == filePropertiesCaption)
        showSelectedFileProperties();
    else
        ShowPreferences(this);
}

void MainWindow::showListPopup(const QPoint &globalPosition)
{
    m_editPreferences->setText(filePropertiesCaption);
    Platform::instance().popupMenu(m_editMenu, globalPosition);
    m_editPreferences->setText(preferencesCaption);
}

void MainWindow::showRemovePopup()
{
    // Close to the top left corner of the Delete button.
    const QPoint at(m_listView->width() + 9, m_listView->geometry().top() + 77);
    Platform::instance().popupMenu(m_removeItemsMenu, centralWidget()->mapToGlobal(at));
}

bool MainWindow::askToSaveChanges(const QString &beforeWhat)
{
    if (!m_fileList.isModified())
        return true;
    const MessageAnswer answer = Platform::instance().showMessage(
        this, QStringLiteral("Save changes to the list before %1?").arg(beforeWhat), MessageIcon::Question,
        MessageButtons::SaveDiscardCancel);
    switch (answer) {
    case MessageAnswer::Save: return SaveListFile(*this, false);
    case MessageAnswer::Discard: return true;
    default: return false;
    }
}

void MainWindow::newList()
{
    if (askToSaveChanges(QStringLiteral("starting a new list")))
        ShowNewList(*this);
}

void MainWindow::openList()
{
    if (askToSaveChanges(beforeOpening))
        OpenListFile(*this);
}

void MainWindow::openRecentList(const QString &path)
{
    // A list that is gone replaces nothing: its message comes without the question first.
    if (QFileInfo::exists(path) && !askToSaveChanges(beforeOpening))
        return;
    if (!LoadListFile(*this, path))
        RecentLists::remove(path);
}

void MainWindow::fillRecentListsMenu()
{
    m_recentListsMenu->clear();
    const QStringList paths = RecentLists::read();
    for (int number = 1; number <= paths.size(); ++number) {
        const QString &path = paths.at(number - 1);
        QAction *entry = m_recentListsMenu->addAction(recentListEntryText(number, path));
        entry->setObjectName(QStringLiteral("RecentList%1").arg(number));
        entry->setToolTip(path);
        connect(entry, &QAction::triggered, this, [this, path] { openRecentList(path); });
    }
    m_recentListsMenu->addSeparator();
    QAction *clear = m_recentListsMenu->addAction(QStringLiteral("&Clear Recent Lists"));
    clear->setObjectName(QStringLiteral("RecentListsClear"));
    connect(clear, &QAction::triggered, this, [] { RecentLists::clear(); });
    m_recentListsMenu->setEnabled(!paths.isEmpty());
}

bool MainWindow::letListGoForSessionEnd(bool mayAsk)
{
    if (mayAsk && !askToSaveChanges(beforeExiting))
        return false;
    // Unasked, the session ends as it would have without the question.
    m_revisionLetGo = m_fileList.revision();
    return true;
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
    const bool letGo = m_revisionLetGo == m_fileList.revision();
    if (!letGo && !askToSaveChanges(beforeExiting)) {
        event->ignore();
        return;
    }
    savePlacement();
    event->accept();
    QCoreApplication::exit(0);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_statusIndicator
        && (event->type() == QEvent::MouseButtonRelease || isPressKey(event))) {
        explainStatus();
        return true;
    }
    if (watched == m_listView->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::RightButton)
                break;
            // A right click on a selected row keeps the selection, as it does on the desktop.
            const QModelIndex under = m_listView->indexAt(mouse->position().toPoint());
            if (under.isValid() && !m_listView->selectionModel()->isRowSelected(under.row(), {}))
                selectRow(under.row() + 1);
            else if (under.isValid())
                m_listView->selectionModel()->setCurrentIndex(under, QItemSelectionModel::NoUpdate);
            showListPopup(mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // Rows dragged within the list are the list view's own to move.
            if (m_fileList.canDropMimeData(static_cast<QDropEvent *>(event)->mimeData(), Qt::MoveAction, -1, -1, {}))
                break;
            handleListViewDrop(event);
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::handleListViewDrop(QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    const DroppedPaths paths = localPathsOf(drop->mimeData());
    if (paths.isEmpty()) {
        drop->ignore();
        return;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop)
        AddDroppedFiles(*this, paths.openable, paths.notOpenable);
}

#pragma once

#include "filelist/file_list.h"
#include "app/list_view.h"
#include "filelist/list_window.h"

#include <QMainWindow>

#include <optional>

class LinkLabel;

class PictureButton;
class QLabel;
class QMenu;
class QProgressBar;
class QSessionManager;
class QToolButton;
class QTableView;

// The program's one main window: the list view mirrors the FileList model, and every menu
// item, toolbar button, picture button and link runs the routine that carries its command out.
class MainWindow : public QMainWindow, public ListWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The main window of this run, or nullptr before it exists.
    static MainWindow *instance();

    FileList &fileList() override { return m_fileList; }
    QString ListPath() const { return m_fileList.ListPath(); }
    QTableView *listView() const { return m_listView; }

    int selectedPosition() const override;
    QList<int> selectedPositions() const override;
    QString selectedPath() const;
    void selectRow(int position) override;
    void selectRows(const QList<int> &positions) override;
    void focusListView();

    // The add-progress display in the status bar.
    void showProgress(int maximum) override;
    void setProgressValue(int value) override;
    int progressValue() const override;
    int progressMaximum() const override;
    void hideProgress() override;
    bool progressShown() const override;
    void setActivityText(const QString &text) override;
    QString activityText() const;
    void setCancelLinkShown(bool shown) override;
    void setListRepaintsEnabled(bool enabled) override;
    // The display's own controls, as the user sees them.
    QProgressBar *addFilesProgressBar() const { return m_addFilesProgressBar; }
    QWidget *cancelOverlay() const { return m_cancelOverlay; }

    int dialogFilterIndex() const override { return m_dialogFilterIndex; }
    void setDialogFilterIndex(int index) override { m_dialogFilterIndex = index; }

    QWidget *dialogParent() override { return this; }

    // Commands dispatched by toolbar index (1 to 7) and drop-down entry key.
    void toolbarButtonClicked(int index);
    void toolbarEntryClicked(const QString &key);

    // The window's own commands.
    void explainStatus();
    void openSelectedFile();
    void showSelectedFileProperties();
    void openReadMe();
    void removeSelectedItem();
    void clearList();
    void removeDuplicatedFiles();
    void removeDeadFiles();
    void moveSelectedItemUp();
    void moveSelectedItemDown();
    void moveSelectedItemsTo(FileList::MoveTarget target);
    void showListPopup(const QPoint &globalPosition);
    void showRemovePopup();

    // The commands that would replace a changed list ask first (askToSaveChanges).
    void newList();
    void openList();
    void openRecentList(const QString &path);
    // The desktop session is ending: asks about changes when mayAsk (the session manager lets
    // the program interact); false when the user cancelled the ending. Whatever was answered
    // is not asked again when the session then closes the window.
    bool letListGoForSessionEnd(bool mayAsk);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void createToolbar();
    QWidget *createControlPanel();
    QWidget *createInfoPanel();
    void createStatusBar();
    void connectModel();
    void onPreferencesItem();
    void updateListTypePicture(ListType type);
    void updateListInfo();
    void fitMinimumSizeToTexts();
    void showStatusMeaning();
    void handleListViewDrop(QEvent *event);
    void showMovedRows(const QList<int> &positions);
    // Arranging the list: undo and redo, moves to the top and bottom, sorting by a column header.
    void createUndoItems(QMenu *editMenu, QAction *before);
    void createMoveItems(QMenu *moveMenu);
    void sortByHeader(int column);
    void showSortIndicator();
    // The window's size, place and column widths, remembered in Settings.ini.
    void restorePlacement();
    void savePlacement() const;
    void showCaption(const QString &caption);
    // Asks "Save changes to the list before ...?" when the list is changed; true when the
    // command may go on (unchanged, saved, or Don't Save), false on Cancel or a failed save.
    bool askToSaveChanges(const QString &beforeWhat);
    void fillRecentListsMenu();
    void commitSessionData(QSessionManager &manager);

    FileList m_fileList;
    ListView *m_listView = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_removeItemsMenu = nullptr;
    QAction *m_saveListAs = nullptr;
    QMenu *m_recentListsMenu = nullptr;
    QAction *m_editPreferences = nullptr;
    PictureButton *m_deleteButton = nullptr;
    QLabel *m_listTypeValue = nullptr;
    QLabel *m_listTypeImage = nullptr;
    QLabel *m_listCountValue = nullptr;
    QLabel *m_listSizeValue = nullptr;
    QLabel *m_activityText = nullptr;
    QLabel *m_statusIndicator = nullptr;
    QProgressBar *m_addFilesProgressBar = nullptr;
    QWidget *m_cancelOverlay = nullptr;
    int m_dialogFilterIndex = 1;
    // The list revision whose changes the user let go as the session ends.
    std::optional<quint64> m_revisionLetGo;
};

#pragma once

#include "app/command_controls.h"
#include "app/unsaved_changes.h"
#include "filelist/file_list.h"
#include "filelist/listed_files_watcher.h"
#include "filelist/list_window.h"

#include <QMainWindow>

class ListView;
class QMenu;
class QProgressBar;
class QSessionManager;
class QTableView;
class StatusBar;

// The program's one main window: the list view mirrors the FileList model, and every menu
// item, toolbar button, picture button and link runs the routine that carries its command out.
// The commands come from one table (main_commands.h); the info panel, the status bar and the
// question about unsaved changes are classes of their own.
class MainWindow : public QMainWindow, public ListWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The main window of this run, or nullptr before it exists.
    static MainWindow *instance();

    FileList &fileList() override { return m_fileList; }
    QString ListPath() const { return m_fileList.ListPath(); }
    QTableView *listView() const;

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
    QProgressBar *addFilesProgressBar() const;
    QWidget *cancelOverlay() const;

    int dialogFilterIndex() const override { return m_dialogFilterIndex; }
    void setDialogFilterIndex(int index) override { m_dialogFilterIndex = index; }

    QWidget *dialogParent() override { return this; }

    // The folders watched for listed files that go (none while hidden or past the bound).
    QStringList listedFoldersWatched() const { return m_listedFilesWatcher.watchedFolders(); }

    // Runs the command of that identity, as its menu item, toolbar button or shortcut does.
    void runCommand(Command command);
    // Commands dispatched by toolbar index (1 to 7) and drop-down entry key.
    void toolbarButtonClicked(int index);
    void toolbarEntryClicked(const QString &key);

    // The window's own commands.
    void openSelectedFile();
    void showSelectedFileProperties();
    void openReadMe();
    void removeSelectedItem();
    void clearList();
    void removeDuplicatedFiles();
    void removeDeadFiles();
    void moveSelectedItemsTo(FileList::MoveTarget target);
    void showListPopup(const QPoint &globalPosition);
    void showRemovePopup();

    // The commands that would replace a changed list ask first (UnsavedChanges).
    void newList();
    void openList();
    void openRecentList(const QString &path);
    // The desktop session is ending: see UnsavedChanges::letGoForSessionEnd.
    bool letListGoForSessionEnd(bool mayAsk);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void createToolbar();
    QWidget *createCentralWidget();
    QWidget *createControlPanel();
    void createStatusBar();
    void connectListView();
    void connectModel();
    void fitMinimumSizeToTexts();
    void showMovedRows(const QList<int> &positions);
    void selectFirstAddedRow();
    // The undo and redo items name the step they would undo or redo.
    void nameUndoSteps();
    void sortByHeader(int column);
    void showSortIndicator();
    // The window's size, place and column widths, remembered in Settings.ini.
    void restorePlacement();
    void savePlacement() const;
    void showCaption(const QString &caption);
    void fillRecentListsMenu();
    void commitSessionData(QSessionManager &manager);

    FileList m_fileList;
    // Greys rows whose files go while the window is shown, without waiting for its activation.
    ListedFilesWatcher m_listedFilesWatcher{m_fileList};
    UnsavedChanges m_unsavedChanges{*this};
    CommandMenus m_menus;
    // The entries of the Recent Lists menu, made afresh whenever the File menu opens.
    QList<QAction *> m_recentListEntries;
    ListView *m_listView = nullptr;
    StatusBar *m_statusBar = nullptr;
    int m_dialogFilterIndex = 1;
    // The first row (0-based) added since the last step went onto the history; -1 when none.
    int m_firstAddedRow = -1;
};

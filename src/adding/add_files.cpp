#include "adding/add_files.h"

#include "app/main_window.h"
#include "filelist/natural_order.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTableView>

#include <algorithm>

namespace {

const QString dialogFolderKey = QStringLiteral("AddFiles");
const QString textType = QStringLiteral("TEXT");
const QString wordType = QStringLiteral("WORD");

// Kept from one use to the next: a list of any other type reuses what was used last.
QString lastDialogFilter;
QString lastFolderPattern = QStringLiteral("*.*");
// The folder browser starts where the last Add Directory was made.
QString lastChosenFolder;

QString dialogFilterFor(const QString &listType)
{
    if (listType == textType)
        lastDialogFilter = QStringLiteral("TEXT Files|*.txt;*.log;*.csv|All Files|*.*");
    else if (listType == wordType)
        lastDialogFilter = QStringLiteral("WORD Files|*.doc;*.rtf;*.dot;*.txt;*.log;*.csv|All Files|*.*");
    return lastDialogFilter;
}

QString folderPatternFor(const QString &listType)
{
    if (listType == textType)
        lastFolderPattern = QStringLiteral("*.txt;*.log;*.csv");
    else if (listType == wordType)
        lastFolderPattern = QStringLiteral("*.doc;*.rtf;*.dot;*.txt;*.log;*.csv");
    return lastFolderPattern;
}

// The dialog starts on the remembered pair, or on the first when this filter has no such pair.
int startingFilterIndex(const QString &filter, int remembered)
{
    const int pairs = int(filter.split(QLatin1Char('|')).size() / 2);
    return remembered >= 1 && remembered <= pairs ? remembered : 1;
}

// One file: its folder with the trailing separator. Several: their folder without it (the root
// folder keeps its only separator).
QString folderToRemember(const QStringList &paths)
{
    const QString &first = paths.constFirst();
    const QString withSeparator = first.chopped(FileList::GetFileNameFromPath(first).size());
    if (paths.size() == 1 || withSeparator.size() <= 1)
        return withSeparator;
    return withSeparator.chopped(1);
}

void hideAddingDisplay(MainWindow &mainWindow)
{
    mainWindow.setActivityText(QString());
    mainWindow.cancelOverlay()->hide();
    mainWindow.addFilesProgressBar()->hide();
}

void showAddingDisplay(MainWindow &mainWindow, const QString &text, int maximum)
{
    mainWindow.setActivityText(text);
    mainWindow.cancelOverlay()->show();
    mainWindow.addFilesProgressBar()->setMaximum(maximum);
    mainWindow.addFilesProgressBar()->show();
}

// Repainting the list view after every added row costs far more than adding the row, so during
// an add it repaints at most once per interval; the progress display is drawn after every file.
class ListRepaintThrottle {
public:
    explicit ListRepaintThrottle(QWidget *listView) : m_listView(listView) { m_sinceRepaint.start(); }
    ~ListRepaintThrottle() { m_listView->setUpdatesEnabled(true); }

    // Called before pending events run: lets the list repaint once its interval has passed.
    void beforeEvents()
    {
        const bool due = m_sinceRepaint.hasExpired(intervalMs);
        m_listView->setUpdatesEnabled(due);
        if (due)
            m_sinceRepaint.restart();
    }

private:
    static constexpr qint64 intervalMs = 50;
    QWidget *m_listView;
    QElapsedTimer m_sinceRepaint;
};

// One add operation: appends rows with the progress display, then recomputes the totals once.
class AddingRun {
public:
    explicit AddingRun(MainWindow &mainWindow) : m_window(mainWindow), m_listRepaint(mainWindow.listView()) {}

    // Adds file i of n (i from 1) and lets pending events run; false when the add must stop,
    // because "(Cancel)" was clicked meanwhile or the list is full.
    bool addFile(const QString &path, int i, int n)
    {
        QProgressBar *bar = m_window.addFilesProgressBar();
        showAddingDisplay(m_window, QStringLiteral("Adding Files..."), n);
        if (i == 1)
            bar->setValue(1);
        if (!m_window.fileList().AppendListItem(path))
            return stopAtFullList();
        bar->setValue(i);
        m_listRepaint.beforeEvents();
        QCoreApplication::processEvents();
        // The bar, not i, tells the last file: an add started meanwhile may have reset it.
        if (bar->value() == bar->maximum())
            hideAddingDisplay(m_window);
        return !AddingCancelled;
    }

    // A single file is added at once: no events run in between, so it cannot be cancelled.
    void addSingleFile(const QString &path)
    {
        showAddingDisplay(m_window, QStringLiteral("Adding File..."), 1);
        m_window.addFilesProgressBar()->setValue(1);
        m_listFull = !m_window.fileList().AppendListItem(path);
        hideAddingDisplay(m_window);
    }

    void finish()
    {
        m_window.fileList().UpdateListInfo();
        if (m_listFull)
            ShowListFullMessage(m_window);
    }

private:
    bool stopAtFullList()
    {
        m_listFull = true;
        hideAddingDisplay(m_window);
        return false;
    }

    MainWindow &m_window;
    ListRepaintThrottle m_listRepaint;
    bool m_listFull = false;
};

} // namespace

void AddFilesFromDialog(MainWindow &mainWindow)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Add File(s)");
    request.filter = dialogFilterFor(mainWindow.fileList().listType());
    request.initialFolder = ReadDialogFolder(dialogFolderKey);
    request.filterIndex = startingFilterIndex(request.filter, mainWindow.dialogFilterIndex());
    const FileDialogResult chosen = Platform::instance().openFiles(&mainWindow, request);
    mainWindow.setDialogFilterIndex(chosen.filterIndex);
    if (chosen.cancelled())
        return;

    RememberDialogFolder(dialogFolderKey, request.initialFolder, folderToRemember(chosen.paths));
    AddingCancelled = false;
    AddingRun run(mainWindow);
    const int n = int(chosen.paths.size());
    if (n == 1) {
        run.addSingleFile(chosen.paths.constFirst());
    } else {
        for (int i = 1; i <= n; ++i)
            if (!run.addFile(chosen.paths.at(i - 1), i, n))
                break;
    }
    run.finish();
}

void AddFilesFromDirectory(MainWindow &mainWindow)
{
    const QString pattern = folderPatternFor(mainWindow.fileList().listType());
    const QString chosen = Platform::instance().browseForFolder(
        &mainWindow, QStringLiteral("Browse for a directory...\rSupported Filetypes: ") + pattern, lastChosenFolder);
    AddingRun run(mainWindow);
    if (!chosen.isEmpty()) {
        lastChosenFolder = chosen;
        // The folder in its clean form: a root folder keeps its separator, so its paths get two.
        const QString folder = QDir::cleanPath(chosen);
        const QStringList names = ListFolderFiles(folder, pattern);
        const int n = int(names.size());
        if (n > 0)
            AddingCancelled = false;
        for (int i = 1; i <= n; ++i)
            if (!run.addFile(folder + QLatin1Char('/') + names.at(i - 1), i, n))
                break;
    }
    run.finish();
}

void AddDroppedFiles(MainWindow &mainWindow, const QStringList &paths)
{
    AddingRun run(mainWindow);
    const int n = int(paths.size());
    for (int i = 1; i <= n; ++i) {
        // Cleared for every item: a click counts only while the item in hand is being added.
        AddingCancelled = false;
        if (!run.addFile(paths.at(i - 1), i, n))
            break;
    }
    run.finish();
}

void ShowListFullMessage(MainWindow &mainWindow)
{
    Platform::instance().showMessage(&mainWindow, QStringLiteral("The list is full: it holds at most 32,767 files."),
                                     MessageIcon::Exclamation);
}

void CancelAdding(MainWindow &mainWindow)
{
    AddingCancelled = true;
    hideAddingDisplay(mainWindow);
}

bool AddInProgress(const MainWindow &mainWindow)
{
    return !mainWindow.addFilesProgressBar()->isHidden();
}

QStringList ListFolderFiles(const QString &folder, const QString &pattern)
{
    // Without QDir::Hidden and QDir::System, dot files and special files stay out; without a
    // permission filter, unreadable files still count.
    QStringList names = QDir(folder).entryList(pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts),
                                               QDir::Files, QDir::NoSort);
    // Names that read alike (a.txt and A.txt) keep a fixed order: the natural order is stable.
    std::sort(names.begin(), names.end());
    QStringList sorted;
    sorted.reserve(names.size());
    for (qsizetype index : naturalOrder(names))
        sorted.append(names.at(index));
    return sorted;
}

#include "adding/add_files.h"

#include "filelist/list_cells.h"
#include "filelist/list_window.h"
#include "filelist/natural_order.h"
#include "filelist/path_bytes.h"
#include "filelist/word_documents.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace {

const QString dialogFolderKey = QStringLiteral("AddFiles");
const QString textWildcards = QStringLiteral("*.txt;*.log;*.csv");

const QString subfoldersSection = QStringLiteral("AddDirectory");
const QString subfoldersKey = QStringLiteral("IncludeSubfolders");

// Kept from one use to the next: a list of any other type reuses what was used last.
QString lastDialogFilter;
QString lastFolderPattern = QStringLiteral("*.*");

QString dialogFilterFor(ListType listType)
{
    if (listType == ListType::Text)
        lastDialogFilter = QStringLiteral("TEXT Files|") + textWildcards + QStringLiteral("|All Files|*.*");
    else if (listType == ListType::Word)
        // Every word-processor document first; then the classic pair, which keeps the text files.
        lastDialogFilter = QStringLiteral("Word documents|") + WordDocumentWildcards()
            + QStringLiteral("|WORD Files|*.doc;*.rtf;*.dot;") + textWildcards + QStringLiteral("|All Files|*.*");
    return lastDialogFilter;
}

QString folderPatternFor(ListType listType)
{
    if (listType == ListType::Text)
        lastFolderPattern = textWildcards;
    else if (listType == ListType::Word)
        lastFolderPattern = WordDocumentWildcards() + QLatin1Char(';') + textWildcards;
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
    const QString withSeparator = first.chopped(FileNameOfPath(first).size());
    if (paths.size() == 1 || withSeparator.size() <= 1)
        return withSeparator;
    return withSeparator.chopped(1);
}

void hideAddingDisplay(ListWindow &window)
{
    window.setActivityText(QString());
    window.setCancelLinkShown(false);
    window.hideProgress();
}

void showAddingDisplay(ListWindow &window, const QString &text, int maximum)
{
    window.setActivityText(text);
    window.setCancelLinkShown(true);
    window.showProgress(maximum);
}

// Repainting the list view after every added row costs far more than adding the row, so during
// an add it repaints at most once per interval; the progress display is drawn after every file.
class ListRepaintThrottle {
public:
    explicit ListRepaintThrottle(ListWindow &window) : m_window(window) { m_sinceRepaint.start(); }
    ~ListRepaintThrottle() { m_window.setListRepaintsEnabled(true); }

    // Called before pending events run: lets the list repaint once its interval has passed.
    void beforeEvents()
    {
        const bool due = m_sinceRepaint.hasExpired(intervalMs);
        m_window.setListRepaintsEnabled(due);
        if (due)
            m_sinceRepaint.restart();
    }

private:
    static constexpr qint64 intervalMs = 50;
    ListWindow &m_window;
    QElapsedTimer m_sinceRepaint;
};

// One add operation: appends rows with the progress display, then recomputes the totals once.
// The whole add is one step of the list's history.
class AddingRun {
public:
    // The files go before the row at position `before` (1-based), or at the bottom when it is 0.
    AddingRun(ListWindow &window, const QString &stepName, int before = 0)
        : m_window(window), m_step(window.fileList(), stepName), m_listRepaint(window), m_before(before)
    {
        for (const ListRow &row : window.fileList().rows())
            m_listed.insert(row.path());
    }

    // Adds file i of n (i from 1) and lets pending events run; false when the add must stop,
    // because "(Cancel)" was clicked meanwhile or the list is full.
    bool addFile(const QString &path, int i, int n)
    {
        showAddingDisplay(m_window, QStringLiteral("Adding Files..."), n);
        if (i == 1)
            m_window.setProgressValue(1);
        if (!put(path))
            return stopAtFullList();
        m_window.setProgressValue(i);
        m_listRepaint.beforeEvents();
        QCoreApplication::processEvents();
        // The bar, not i, tells the last file: an add started meanwhile may have reset it.
        if (m_window.progressValue() == m_window.progressMaximum())
            hideAddingDisplay(m_window);
        return !m_window.addingCancelled();
    }

    // A single file is added at once: no events run in between, so it cannot be cancelled.
    void addSingleFile(const QString &path)
    {
        showAddingDisplay(m_window, QStringLiteral("Adding File..."), 1);
        m_window.setProgressValue(1);
        m_listFull = !put(path);
        hideAddingDisplay(m_window);
    }

    // A folder that gave nothing to add, and why: told once, at the end.
    void tellWhyNothing(const QString &reason) { m_whyNothing << reason; }

    // Files the add leaves out because the program cannot open them by their names, as escaped
    // paths: told once, at the end.
    void tellNotAdded(const QStringList &escapedPaths) { m_notAdded << escapedPaths; }

    void finish()
    {
        m_window.fileList().UpdateListInfo();
        if (m_listFull)
            Platform::instance().showMessage(m_window.dialogParent(), FileList::fullListMessage(),
                                             MessageIcon::Exclamation);
        if (!m_notAdded.isEmpty())
            Platform::instance().showMessage(m_window.dialogParent(), NotAddedMessage(m_notAdded),
                                             MessageIcon::Exclamation);
        if (!m_whyNothing.isEmpty())
            Platform::instance().showMessage(m_window.dialogParent(), m_whyNothing.join(QLatin1Char('\r')),
                                             MessageIcon::Information);
        if (m_alreadyListed > 0)
            Platform::instance().showMessage(m_window.dialogParent(), AlreadyListedMessage(m_alreadyListed),
                                             MessageIcon::Information);
    }

private:
    bool put(const QString &path)
    {
        FileList &list = m_window.fileList();
        const bool added = m_before > 0 ? list.InsertListItem(m_before + m_added, path) : list.AppendListItem(path);
        if (added) {
            ++m_added;
            // A file named twice in one add counts too: the second row repeats the first.
            if (m_listed.contains(path))
                ++m_alreadyListed;
            else
                m_listed.insert(path);
        }
        return added;
    }

    bool stopAtFullList()
    {
        m_listFull = true;
        hideAddingDisplay(m_window);
        return false;
    }

    ListWindow &m_window;
    const FileList::Step m_step;
    ListRepaintThrottle m_listRepaint;
    const int m_before;
    int m_added = 0;
    QSet<QString> m_listed;
    int m_alreadyListed = 0;
    bool m_listFull = false;
    QStringList m_notAdded;
    QStringList m_whyNothing;
};

// The names in the folder (given by its bytes) that keep(folder descriptor, name) accepts, read
// as they are on disk; none when the folder cannot be read.
template <typename Keep>
QList<QByteArray> namesIn(const QByteArray &folder, Keep keep)
{
    DIR *const directory = ::opendir(folder.constData());
    if (!directory)
        return {};
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(directory))
        if (keep(::dirfd(directory), entry->d_name))
            names << QByteArray(entry->d_name);
    ::closedir(directory);
    return names;
}

QByteArray inFolder(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Names in the order the sort by name gives (chapter2 before chapter10); names that read alike
// (a.txt and A.txt) keep a fixed order, as the natural order is stable.
QStringList inNaturalOrder(QStringList names)
{
    std::sort(names.begin(), names.end());
    QStringList sorted;
    sorted.reserve(names.size());
    for (qsizetype index : naturalOrder(names))
        sorted.append(names.at(index));
    return sorted;
}

QString inFolderPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The paths on disk that a path from the file dialog stands for when it names no file: the
// dialog decodes names, and each byte that is not UTF-8 becomes U+FFFD, so every name of its
// folder that decodes to the same text is one. Folders on the way are found the same way.
QList<QByteArray> undecodedPathsFor(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    struct stat info {};
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (::lstat(bytes.constData(), &info) == 0 || !path.contains(QChar::ReplacementCharacter) || slash < 0)
        return {};
    const QString folder = path.left(qMax<qsizetype>(slash, 1));
    const QString name = path.mid(slash + 1);
    const QList<QByteArray> folders = folder.contains(QChar::ReplacementCharacter) ? undecodedPathsFor(folder)
                                                                                    : QList<QByteArray>{};
    QList<QByteArray> found;
    for (const QByteArray &candidate : folders.isEmpty() ? QList<QByteArray>{QFile::encodeName(folder)} : folders) {
        const auto standsFor = [&](int, const char *entry) {
            return QFile::decodeName(entry) == name && !NameOpensAsText(inFolder(candidate, entry));
        };
        for (const QByteArray &entry : namesIn(candidate, standsFor))
            found << inFolder(candidate, entry);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The dialog's paths split into those to add and the escaped paths on disk of the files the
// program cannot open by name. A path that stands for no such file is added as it is.
void splitPickedPaths(const QStringList &picked, QStringList &toAdd, QStringList &notAdded)
{
    for (const QString &path : picked) {
        const QList<QByteArray> onDisk = undecodedPathsFor(path);
        if (onDisk.isEmpty())
            toAdd << path;
        for (const QByteArray &bytes : onDisk)
            if (const QString shown = EscapedPath(bytes); !notAdded.contains(shown))
                notAdded << shown;
    }
}

// What a folder gives to add: its files' paths, the escaped paths of those the program cannot
// open by name, and why it gives nothing when it does.
struct FolderFiles {
    QStringList paths;
    QStringList notOpenable;
    QString whyNothing;
};

// The folder's own subfolders in natural order, links to folders left out: a link may lead back
// up the tree.
QStringList subfoldersOf(const QString &folder)
{
    return inNaturalOrder(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort));
}

// The folder's files, then each subfolder's in turn when asked; no more than a list can hold.
void collectFolderFiles(const QString &folder, const QString &pattern, bool subfolders, FolderFiles &found)
{
    if (found.paths.size() > FileList::MaxRows)
        return;
    for (const QString &name : ListFolderFiles(folder, pattern)) {
        if (found.paths.size() > FileList::MaxRows)
            return;
        found.paths << inFolderPath(folder, name);
    }
    found.notOpenable << UnopenableFolderFiles(folder, pattern);
    if (subfolders)
        for (const QString &name : subfoldersOf(folder))
            collectFolderFiles(inFolderPath(folder, name), pattern, true, found);
}

FolderFiles filesOfFolder(const QString &folder, const QString &pattern, ListType listType)
{
    const bool subfolders = IncludeSubfolders();
    FolderFiles found;
    collectFolderFiles(folder, pattern, subfolders, found);
    if (found.paths.isEmpty() && found.notOpenable.isEmpty())
        found.whyNothing = WhyFolderGivesNothing(folder, pattern, listType, subfolders);
    return found;
}

} // namespace

void AddFilesFromDialog(ListWindow &window)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Add File(s)");
    request.filter = dialogFilterFor(window.fileList().listType());
    request.initialFolder = ReadDialogFolder(dialogFolderKey);
    request.filterIndex = startingFilterIndex(request.filter, window.dialogFilterIndex());
    const FileDialogResult chosen = Platform::instance().openFiles(window.dialogParent(), request);
    window.setDialogFilterIndex(chosen.filterIndex);
    if (chosen.cancelled())
        return;

    RememberDialogFolder(dialogFolderKey, request.initialFolder, folderToRemember(chosen.paths));
    QStringList toAdd;
    QStringList notAdded;
    splitPickedPaths(chosen.paths, toAdd, notAdded);
    AddFiles(window, toAdd, notAdded);
}

void AddFiles(ListWindow &window, const QStringList &paths, const QStringList &notAdded)
{
    window.setAddingCancelled(false);
    AddingRun run(window, QStringLiteral("Add File(s)"));
    run.tellNotAdded(notAdded);
    const int n = int(paths.size());
    if (n == 1) {
        run.addSingleFile(paths.constFirst());
    } else {
        for (int i = 1; i <= n; ++i)
            if (!run.addFile(paths.at(i - 1), i, n))
                break;
    }
    run.finish();
}

ListType ListTypeForFiles(const QStringList &paths)
{
    return !paths.isEmpty() && std::all_of(paths.cbegin(), paths.cend(), IsWordDocument) ? ListType::Word : ListType::Text;
}

void AddFilesFromDirectory(ListWindow &window)
{
    const ListType listType = window.fileList().listType();
    const QString pattern = folderPatternFor(listType);
    // The browser starts where files were last added from, by either command.
    const QString startFolder = ReadDialogFolder(dialogFolderKey);
    QString title = QStringLiteral("Browse for a directory...\rSupported Filetypes: ") + pattern;
    if (IncludeSubfolders())
        title += QStringLiteral("\rSubfolders included");
    const QString chosen = Platform::instance().browseForFolder(window.dialogParent(), title, startFolder);
    AddingRun run(window, QStringLiteral("Add Directory"));
    if (!chosen.isEmpty()) {
        RememberDialogFolder(dialogFolderKey, startFolder, chosen);
        // The folder in its clean form: a root folder keeps its separator, so its paths get two.
        const FolderFiles found = filesOfFolder(QDir::cleanPath(chosen), pattern, listType);
        const int n = int(found.paths.size());
        if (n > 0)
            window.setAddingCancelled(false);
        for (int i = 1; i <= n; ++i)
            if (!run.addFile(found.paths.at(i - 1), i, n))
                break;
        run.tellNotAdded(found.notOpenable);
        if (!found.whyNothing.isEmpty())
            run.tellWhyNothing(found.whyNothing);
    }
    run.finish();
}

void AddDroppedFiles(ListWindow &window, const QStringList &paths, const QStringList &notAdded, int before)
{
    AddingRun run(window, QStringLiteral("Drop Files"), before);
    run.tellNotAdded(notAdded);
    // A folder brings its files, as Add Directory does; any other item is added as it is.
    const ListType listType = window.fileList().listType();
    QStringList toAdd;
    for (const QString &path : paths) {
        if (!QFileInfo(path).isDir()) {
            toAdd << path;
            continue;
        }
        const FolderFiles found = filesOfFolder(QDir::cleanPath(path), folderPatternFor(listType), listType);
        toAdd << found.paths;
        run.tellNotAdded(found.notOpenable);
        if (!found.whyNothing.isEmpty())
            run.tellWhyNothing(found.whyNothing);
    }
    const int n = int(toAdd.size());
    for (int i = 1; i <= n; ++i) {
        // Cleared for every item: a click counts only while the item in hand is being added.
        window.setAddingCancelled(false);
        if (!run.addFile(toAdd.at(i - 1), i, n))
            break;
    }
    run.finish();
}

void CancelAdding(ListWindow &window)
{
    window.setAddingCancelled(true);
    hideAddingDisplay(window);
}

QStringList UnopenableFolderFiles(const QString &folder, const QString &pattern)
{
    const QStringList wildcards = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The folder browser decodes names too: a chosen folder whose own name is not UTF-8 is found
    // as it is on disk, and then none of its files can be opened by name.
    QList<QByteArray> folders = undecodedPathsFor(folder);
    if (folders.isEmpty())
        folders << QFile::encodeName(folder);
    QStringList escaped;
    for (const QByteArray &folderBytes : std::as_const(folders)) {
        // As ListFolderFiles lists: files (links followed) that are not hidden and match a wildcard.
        QList<QByteArray> names = namesIn(folderBytes, [&](int folderFd, const char *name) {
            struct stat info {};
            return !NameOpensAsText(inFolder(folderBytes, name)) && name[0] != '.'
                && ::fstatat(folderFd, name, &info, 0) == 0 && S_ISREG(info.st_mode)
                && QDir::match(wildcards, QFile::decodeName(name));
        });
        std::sort(names.begin(), names.end());
        for (const QByteArray &name : std::as_const(names))
            escaped << EscapedPath(inFolder(folderBytes, name));
    }
    return escaped;
}

QStringList ListFolderFiles(const QString &folder, const QString &pattern)
{
    // Without QDir::Hidden and QDir::System, dot files and special files stay out; without a
    // permission filter, unreadable files still count.
    return inNaturalOrder(QDir(folder).entryList(pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts), QDir::Files,
                                                 QDir::NoSort));
}

QString WhyFolderGivesNothing(const QString &folder, const QString &pattern, ListType listType, bool subfolders)
{
    const QDir dir(folder);
    // Named as it is on disk, as every message names a path.
    const QString shown = EscapedPath(QFile::encodeName(folder));
    if (!dir.exists() || !dir.isReadable())
        return QStringLiteral("The folder %1 cannot be read.").arg(shown);
    const bool hasFiles = !dir.entryList(QDir::Files).isEmpty();
    const bool hasSubfolders = !dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
    if (!hasFiles && !hasSubfolders)
        return QStringLiteral("The folder %1 is empty.").arg(shown);
    if (!hasFiles && !subfolders)
        return QStringLiteral("The folder %1 holds only subfolders; tick Edit > Include Subfolders to add "
                              "their files.").arg(shown);
    return QStringLiteral("The folder %1 holds no files a %2 list takes (%3)%4.")
        .arg(shown, ListTypeText(listType), pattern,
             subfolders && hasSubfolders ? QStringLiteral(", nor do its subfolders") : QString());
}

QString AlreadyListedMessage(int count)
{
    return count == 1 ? QStringLiteral("1 file was already in the list.")
                      : QStringLiteral("%1 files were already in the list.").arg(ListLocale().toString(count));
}

bool IncludeSubfolders()
{
    return ReadIniString(subfoldersSection, subfoldersKey) == QLatin1String("1");
}

void SetIncludeSubfolders(bool include)
{
    if (include != IncludeSubfolders())
        WriteIniString(subfoldersSection, subfoldersKey, include ? QStringLiteral("1") : QStringLiteral("0"));
}

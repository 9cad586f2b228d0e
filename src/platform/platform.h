#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QAction;
class QMenu;
class QPoint;
class QProcess;
class QWidget;
class WordApplication;

// Everything that leaves the process or waits on the user goes through this interface.
// The program uses the Qt implementation (QtPlatform); tests install a scripted double.

enum class MessageIcon { Information, Exclamation, Question, Error };
// SaveDiscardCancel is the question before changes would be lost: Save (the default),
// Don't Save and Cancel (Escape). ChangeJoinAsTextCancel is the question before a TEXT join of
// word-processor documents: Change (the list to WORD; the default), Join as Text and Cancel
// (Escape).
enum class MessageButtons { Ok, YesNo, YesNoCancel, SaveDiscardCancel, ChangeJoinAsTextCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel, Save, Discard, Change, JoinAsText };
// The answers to the editing options shown before a join: Join with them (the default), Change
// them first (the join does not start), or Cancel (Escape).
enum class JoinOptionsAnswer { Join, Change, Cancel };

// A file dialog request in the shape the program's dialogs describe them.
struct FileDialogRequest {
    QString title;
    // Windows-style filter: "Description|pattern;pattern|Description|pattern".
    QString filter;
    QString initialFolder;
    // 1-based index of the filter pair to start on.
    int filterIndex = 1;
    // Save dialogs: a name typed without a suffix gets the suffix of the chosen filter pair's
    // pattern ("*.qly" gives ".qly"), and the replace question asks about that name.
    bool addFilterSuffix = false;
};

struct FileDialogResult {
    // Full paths in the order the dialog returns them; empty when cancelled.
    QStringList paths;
    // 1-based index of the filter pair selected when the dialog closed.
    int filterIndex = 1;
    bool cancelled() const { return paths.isEmpty(); }
};

class Platform {
public:
    virtual ~Platform() = default;

    // The service in use: the one the program (or a test) installed.
    static Platform &instance();
    // Installs a service; returns the previous one. Ownership stays with the caller.
    static Platform *install(Platform *platform);

    virtual MessageAnswer showMessage(QWidget *owner, const QString &text, MessageIcon icon,
                                      MessageButtons buttons = MessageButtons::Ok) = 0;

    // Shows the editing options a join will apply, in words, and asks whether to join with them.
    virtual JoinOptionsAnswer confirmJoinOptions(QWidget *owner, const QString &optionsText) = 0;
    // A notice on the desktop (a freedesktop notification) that outlives no window; nothing
    // happens where the desktop has no notification service.
    virtual void notifyDesktop(const QString &title, const QString &text) = 0;

    // Open dialog for one existing file.
    virtual FileDialogResult openFile(QWidget *owner, const FileDialogRequest &request) = 0;
    // The file dialogs and the folder browser are all of one kind: the desktop's own where it
    // offers them.
    // Open dialog for several files; where the desktop offers no dialog of its own, names that
    // do not exist are accepted as typed, except names with "*" or "?", which filter the
    // dialog's listing.
    virtual FileDialogResult openFiles(QWidget *owner, const FileDialogRequest &request) = 0;
    // Save dialog without a default extension. Choosing a file that exists asks the usual
    // question ("... already exists. Do you want to replace it?", Yes/No, default No); No
    // returns to the dialog.
    virtual FileDialogResult saveFile(QWidget *owner, const FileDialogRequest &request) = 0;
    // Folder browser starting in startFolder (the home folder when empty); a line break in the
    // title is the single CR. Empty text when cancelled.
    virtual QString browseForFolder(QWidget *owner, const QString &title, const QString &startFolder) = 0;

    // Shows a popup menu at a global position and waits until it is dismissed; the chosen
    // entry's command has run when it returns. Returns the chosen entry or nullptr.
    virtual QAction *popupMenu(QMenu *menu, const QPoint &globalPosition) = 0;

    // Opens a file or an address with the user's default program; false when the desktop has
    // no program for it or the program could not be started.
    virtual bool openWithDefaultProgram(const QString &pathOrUrl) = 0;
    // Shows the file's properties; false (and nothing shown) when the file does not exist.
    virtual bool showFileProperties(QWidget *owner, const QString &path) = 0;
    // Shows the file selected in the file manager, or at least its folder; false when neither
    // could be shown.
    virtual bool revealInFileManager(const QString &path) = 0;
    // Starts a program as a child of this process, without a window and with nothing on its
    // standard streams; the child is killed when this process dies. Of this process's descriptors
    // it receives only those in inherited, under the same numbers. Null when it cannot start.
    virtual std::unique_ptr<QProcess> startChildProcess(const QString &program, const QStringList &arguments,
                                                        const QString &workingFolder,
                                                        const QList<int> &inherited = {}) = 0;

    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString &text) = 0;

    // The user's private folder (mode 0700, in the per-user cache or else the runtime folder)
    // that holds the joins' own folders; empty, with the folders tried and why in whyNot (when
    // given), when it cannot be had.
    virtual QString privateTempFolder(QString *whyNot) = 0;

    // A new word processor session; nullptr when none can be driven here.
    virtual std::unique_ptr<WordApplication> createWordApplication() = 0;
};

// Open a file or address, or show a file in its folder, through the platform; when that fails
// the user is told, with the file's name, instead of seeing nothing happen.
void OpenWithDefaultProgram(QWidget *owner, const QString &pathOrUrl);
void RevealInFileManager(QWidget *owner, const QString &path);

// Turns "Desc|*.a;*.b|All|*.*" into Qt's name filters ("Desc (*.a *.b)", "All (*)").
QStringList qtNameFilters(const QString &windowsFilter);
// The suffix that the filter pair at filterIndex (1-based) stands for: "qly" for "*.qly"; empty
// for a pair of several patterns or one without a suffix ("*").
QString filterSuffix(const QString &windowsFilter, int filterIndex);

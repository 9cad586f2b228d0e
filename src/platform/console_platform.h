#pragma once

#include "platform/qt_platform.h"

#include <functional>

// The services of the program run from the shell, where there may be no display: messages go
// to standard error, nothing waits on a person (every question gets its cancelling answer, every
// dialog is cancelled) and there is no clipboard. Programs and the word processor start as in
// the window.
class ConsolePlatform : public QtPlatform {
public:
    // Installs itself for the lifetime of the object.
    explicit ConsolePlatform(WordApplicationFactory startWordProcessor);
    ~ConsolePlatform() override;
    ConsolePlatform(const ConsolePlatform &) = delete;
    ConsolePlatform &operator=(const ConsolePlatform &) = delete;

    // Runs before each message is written (a progress line clears itself there).
    void setBeforeMessage(std::function<void()> beforeMessage) { m_beforeMessage = std::move(beforeMessage); }

    MessageAnswer showMessage(QWidget *owner, const QString &text, MessageIcon icon,
                              MessageButtons buttons) override;
    // The shell states the options in its summary instead: the join goes on.
    JoinOptionsAnswer confirmJoinOptions(QWidget *owner, const QString &optionsText) override;
    void notifyDesktop(const QString &title, const QString &text) override;
    FileDialogResult openFile(QWidget *owner, const FileDialogRequest &request) override;
    FileDialogResult openFiles(QWidget *owner, const FileDialogRequest &request) override;
    FileDialogResult saveFile(QWidget *owner, const FileDialogRequest &request) override;
    QString browseForFolder(QWidget *owner, const QString &title, const QString &startFolder) override;
    QAction *popupMenu(QMenu *menu, const QPoint &globalPosition) override;
    bool openWithDefaultProgram(const QString &pathOrUrl) override;
    bool showFileProperties(QWidget *owner, const QString &path) override;
    bool revealInFileManager(const QString &path) override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;

    // A message as standard error shows it: the program's name first, lines broken with LF.
    static QString consoleText(const QString &text);

private:
    Platform *m_previous = nullptr;
    std::function<void()> m_beforeMessage;
};

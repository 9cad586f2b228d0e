/*
 * Declares the desktop implementation of the Platform services on Qt: message boxes, option
 * confirmation, desktop notices, file and folder dialogs, popup menus, opening files and showing
 * them in the file manager, child processes, the clipboard, a private temporary folder and word
 * processor sessions. Every public method overrides one of Platform's, so callers go through that
 * interface, as the Preferences window does with Platform::instance(). A factory for word
 * processor sessions is handed in at construction and kept in the one private field.
 */
#pragma once

#include "platform/platform.h"

#include <functional>

// Makes a new word processor session: the program hands in the office backend's.
using WordApplicationFactory = std::function<std::unique_ptr<WordApplication>()>;

// The real services, on Qt and the desktop.
class QtPlatform : public Platform {
public:
    // startWordProcessor makes the word processor sessions; without it there is none here.
    explicit QtPlatform(WordApplicationFactory startWordProcessor = {});

    MessageAnswer showMessage(QWidget *owner, const QString &text, MessageIcon icon,
                              MessageButtons buttons) override;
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
    std::unique_ptr<QProcess> startChildProcess(const QString &program, const QStringList &arguments,
                                                const QString &workingFolder, const QList<int> &inherited = {}) override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;
    QString privateTempFolder(QString *whyNot) override;
    std::unique_ptr<WordApplication> createWordApplication() override;

private:
    // Empty unless the constructor was given a factory.
    WordApplicationFactory m_startWordProcessor;
};

#pragma once

#include "platform/platform.h"

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QQueue>
#include <functional>

// A platform double for tests: answers come from queues set up by the test, and every request
// is recorded. Nothing here blocks or shows a window.
class ScriptedPlatform : public Platform {
public:
    struct Message {
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    struct DialogRequest {
        QString kind; // "open", "openMany", "save"
        FileDialogRequest request;
    };
    struct Popup {
        QString menuName;
        QStringList captions; // the entries' captions while the menu was shown
        QPoint position;
    };

    // Installs itself for the lifetime of the object.
    ScriptedPlatform();
    ~ScriptedPlatform() override;

    // Scripted answers; when a queue is empty the cancelling answer is given.
    QQueue<MessageAnswer> messageAnswers;
    QQueue<FileDialogResult> dialogAnswers;
    // A save dialog asked to add the filter's suffix adds it to a chosen name without one, as
    // the real dialog does, before the replace question.
    // The save dialog's question before replacing an existing file: No takes the next dialog
    // answer; when the queue is empty the answer is Yes (a test that picks an existing file
    // means to replace it).
    QQueue<MessageAnswer> replaceAnswers;
    QQueue<QString> folderAnswers;
    // The objectName of the entry to choose in the next popup menus; empty chooses nothing.
    QQueue<QString> popupChoices;
    // Starts the child process asked for (program followed by its arguments, then the working
    // folder); when unset, no child can be started.
    std::function<std::unique_ptr<QProcess>(const QStringList &, const QString &, const QList<int> &)> childProcess;
    QString tempFolder;
    // Why there is no private folder, when tempFolder is empty.
    QString tempFolderProblem;
    std::function<std::unique_ptr<WordApplication>()> wordFactory;
    // Opening a file (with the default program, or in the file manager) fails, as on a desktop
    // with no program for it; the request is recorded all the same.
    bool openingFails = false;
    // The answers to the editing options shown before a join; when empty, Join: a test that
    // sets options means to join with them.
    QQueue<JoinOptionsAnswer> joinOptionsAnswers;
    // Runs when a message is shown, before it returns (lets a test act "while" a box is up).
    std::function<void(const Message &)> onMessage;

    // What was asked.
    QList<Message> messages;
    QList<DialogRequest> dialogs;
    QStringList joinOptionsShown;
    QList<QStringList> notifications; // title, then text
    QStringList replaceQuestions; // the existing files the save dialog asked about
    QStringList folderBrowserTitles;
    QStringList folderBrowserStarts;
    QList<Popup> popups;
    QStringList opened;
    QStringList propertiesShown;
    QStringList revealed;
    QList<QStringList> started; // program followed by its arguments
    QString clipboard;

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

    // A dialog answer choosing these paths.
    static FileDialogResult chosen(const QStringList &paths, int filterIndex = 1);

private:
    FileDialogResult nextDialogAnswer(const QString &kind, const FileDialogRequest &request);

    Platform *m_previous = nullptr;
};

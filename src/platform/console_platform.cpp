/*
 * Serves the platform's calls when the program runs from the shell. The constructor installs the
 * object as the current platform and the destructor reinstalls the one it replaced, so two such
 * objects must end in the reverse order they were made. Messages go to standard error, every
 * question returns at once, dialogs give back no path, and the desktop services report that
 * nothing was done.
 */
#include "platform/console_platform.h"

#include <cstdio>

ConsolePlatform::ConsolePlatform(WordApplicationFactory startWordProcessor)
    : QtPlatform(std::move(startWordProcessor))
    , m_previous(Platform::install(this))
{
}

ConsolePlatform::~ConsolePlatform()
{
    Platform::install(m_previous);
}

QString ConsolePlatform::consoleText(const QString &text)
{
    QString shown = text;
    // CR becomes LF, then trailing LFs are dropped and exactly one is added. For example,
    // "Done\r\n" gives "quillary: Done\n", while a CR LF inside the text leaves an empty line.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    return QStringLiteral("quillary: ") + shown + QLatin1Char('\n');
}

MessageAnswer ConsolePlatform::showMessage(QWidget *, const QString &text, MessageIcon, MessageButtons buttons)
{
    if (m_beforeMessage)
        m_beforeMessage();
    // Flushed at once, so the message is out before the call returns.
    std::fputs(consoleText(text).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // Ok for a plain notice, No for a yes-or-no question, and Cancel wherever a cancel button
    // exists.
    switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
    case MessageButtons::SaveDiscardCancel:
    case MessageButtons::ChangeJoinAsTextCancel: return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

JoinOptionsAnswer ConsolePlatform::confirmJoinOptions(QWidget *, const QString &)
{
    return JoinOptionsAnswer::Join;
}

// The person at the terminal sees the summary.
void ConsolePlatform::notifyDesktop(const QString &, const QString &) {}

FileDialogResult ConsolePlatform::openFile(QWidget *, const FileDialogRequest &request)
{
    // An empty path with the request's own filter index, which is what a cancelled dialog returns.
    return {{}, request.filterIndex};
}

FileDialogResult ConsolePlatform::openFiles(QWidget *, const FileDialogRequest &request)
{
    return {{}, request.filterIndex};
}

FileDialogResult ConsolePlatform::saveFile(QWidget *, const FileDialogRequest &request)
{
    return {{}, request.filterIndex};
}

QString ConsolePlatform::browseForFolder(QWidget *, const QString &, const QString &)
{
    return {};
}

QAction *ConsolePlatform::popupMenu(QMenu *, const QPoint &)
{
    return nullptr;
}

bool ConsolePlatform::openWithDefaultProgram(const QString &)
{
    return false;
}

bool ConsolePlatform::showFileProperties(QWidget *, const QString &)
{
    return false;
}

bool ConsolePlatform::revealInFileManager(const QString &)
{
    return false;
}

QString ConsolePlatform::clipboardText()
{
    return {};
}

void ConsolePlatform::setClipboardText(const QString &) {}

/*
 * Decides whether a changed list may be let go by asking Save, Don't Save or Cancel. It remembers
 * the revision let go at session end, so the close that follows does not ask again.
 */
#include "app/unsaved_changes.h"

#include "filelist/list_window.h"
#include "persistence/list_file.h"
#include "platform/platform.h"

namespace {

QString beforeWhat(ListLeaving leaving)
{
    switch (leaving) {
    case ListLeaving::StartingNew: return QStringLiteral("starting a new list");
    case ListLeaving::OpeningAnother: return QStringLiteral("opening another list");
    case ListLeaving::Exiting: break;
    }
    // Exiting, and any value the switch does not name, reads "exiting".
    return QStringLiteral("exiting");
}

} // namespace

bool UnsavedChanges::mayLeave(ListLeaving leaving)
{
    if (!m_window.fileList().isModified())
        return true;
    const MessageAnswer answer = Platform::instance().showMessage(
        m_window.dialogParent(), QStringLiteral("Save changes to the list before %1?").arg(beforeWhat(leaving)),
        MessageIcon::Question, MessageButtons::SaveDiscardCancel);
    switch (answer) {
    case MessageAnswer::Save: return SaveListFile(m_window, false);
    case MessageAnswer::Discard: return true;
    // Cancel, and any answer other than Save or Discard, keeps the list.
    default: return false;
    }
}

bool UnsavedChanges::mayClose()
{
    // An empty m_revisionLetGo never equals a revision. Any change after the session-end answer
    // raises the revision and brings the question back.
    return m_revisionLetGo == m_window.fileList().revision() || mayLeave(ListLeaving::Exiting);
}

bool UnsavedChanges::letGoForSessionEnd(bool mayAsk)
{
    if (mayAsk && !mayLeave(ListLeaving::Exiting))
        return false;
    // Unasked, the session ends as it would have without the question.
    m_revisionLetGo = m_window.fileList().revision();
    return true;
}

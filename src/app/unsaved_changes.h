#pragma once

#include <QtGlobal>

#include <optional>

class ListWindow;

// What would replace the list shown: named in the question "Save changes to the list before ...?".
enum class ListLeaving { StartingNew, OpeningAnother, Exiting };

// The question asked before a changed list is let go, Save / Don't Save / Cancel, and what the
// answer leads to; and the answer given as the desktop session ends, kept for the close that
// follows it.
class UnsavedChanges {
public:
    explicit UnsavedChanges(ListWindow &window)
        : m_window(window)
    {
    }

    // True when the command may go on: the list is unchanged, was saved, or Don't Save was
    // chosen; false on Cancel or a failed save.
    bool mayLeave(ListLeaving leaving);
    // The window may close: as mayLeave, unless this very list was let go as the session ends.
    bool mayClose();
    // The desktop session is ending: asks when mayAsk (the session manager lets the program
    // interact); false when the user cancelled the ending. Whatever was answered is not asked
    // again when the session then closes the window.
    bool letGoForSessionEnd(bool mayAsk);

private:
    ListWindow &m_window;
    // The list revision whose changes the user let go as the session ends.
    std::optional<quint64> m_revisionLetGo;
};

#pragma once

#include "join/edited_copies.h"

class ListWindow;

// The copies' progress in the list's window, which lets pending events run before each copy;
// it never stops them.
class WindowCopiesDisplay : public EditedCopiesProgress {
public:
    explicit WindowCopiesDisplay(ListWindow &window) : m_window(window) {}
    bool copying(int row, int rows) override;
    void copiesDone() override;

private:
    ListWindow &m_window;
};

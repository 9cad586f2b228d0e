/*
 * Shows the copies' progress in the list window, setting the text and range at the first row and
 * clearing both when done.
 */
#include "join/window_copies_display.h"

#include "filelist/list_window.h"

#include <QCoreApplication>

bool WindowCopiesDisplay::copying(int row, int rows)
{
    if (row == 1) {
        m_window.setActivityText(QStringLiteral("Editing Files..."));
        m_window.showProgress(rows);
    }
    m_window.setProgressValue(row);
    // Repaints between copies; the display never asks to stop.
    QCoreApplication::processEvents();
    return true;
}

void WindowCopiesDisplay::copiesDone()
{
    m_window.setActivityText(QString());
    m_window.hideProgress();
}

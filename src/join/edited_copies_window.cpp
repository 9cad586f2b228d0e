/*
 * Shows the edited copies' progress in the list window. Row 1 sets the activity text and the
 * progress range; each row then advances the bar. The display never cancels.
 */
#include "join/edited_copies.h"

#include "filelist/list_window.h"
#include "join/join_options.h"

#include <QCoreApplication>

bool WindowCopiesDisplay::copying(int row, int rows)
{
    if (row == 1) {
        m_window.setActivityText(QStringLiteral("Editing Files..."));
        m_window.showProgress(rows);
    }
    m_window.setProgressValue(row);
    // Handles pending events so the window can repaint between copies.
    QCoreApplication::processEvents();
    return true;
}

void WindowCopiesDisplay::copiesDone()
{
    m_window.setActivityText(QString());
    m_window.hideProgress();
}

JoinPlan MakeEditedCopies(ListWindow &window, JoinPlan plan, QString *failure)
{
    WindowCopiesDisplay display(window);
    return MakeEditedCopies(window.fileList(), std::move(plan), JoinEditingOptions, display, failure);
}

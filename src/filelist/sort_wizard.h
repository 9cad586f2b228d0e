#pragma once

#include "filelist/file_list.h"

#include <QDialog>
#include <QList>

class ListWindow;
class QComboBox;
class QVBoxLayout;

// Sorts the whole list once on one column, ascending or descending.
class SortWizard : public QDialog {
    Q_OBJECT
public:
    explicit SortWizard(ListWindow &window);

    // Sorts with the shown choices and closes.
    void sortList();

protected:
    // Enter anywhere in the window sorts, whichever control has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *addChoice(const QString &question, const QString &name, const QStringList &texts);

    ListWindow &m_window;
    QVBoxLayout *m_body = nullptr;
    QComboBox *m_sortField = nullptr;
    QComboBox *m_sortMethod = nullptr;
};

// Opens the sort wizard over the list's window, modal.
void ShowSortWizard(ListWindow &window);

#pragma once

#include "filelist/list_state.h"

#include <QFrame>

class FileList;
class QLabel;

// The panel below the list: the list's type with its picture and "(Change)" link, its size, its
// number of items and the "List Information" link. It follows the list's own signals.
class InfoPanel : public QFrame {
    Q_OBJECT
public:
    explicit InfoPanel(const FileList &list, QWidget *parent = nullptr);

Q_SIGNALS:
    void changeListTypeClicked();
    void listInfoClicked();

private:
    QLayout *makeTypeRow();
    QWidget *makeListInfoLink();
    void showListType(ListType type);
    void showTotals();

    const FileList &m_list;
    QLabel *m_listTypeImage = nullptr;
    QLabel *m_listTypeValue = nullptr;
    QLabel *m_listSizeValue = nullptr;
    QLabel *m_listCountValue = nullptr;
};

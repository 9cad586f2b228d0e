#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class FileList;
class ListWindow;
class QTreeWidget;

// One row of the summary; spacer rows have empty texts.
struct ListInfoItem {
    QString item;
    QString value;
    bool operator==(const ListInfoItem &) const = default;
};

// The summary of a list, in the order the window shows it.
QList<ListInfoItem> listInfoItems(const FileList &list);
// The summary as name=value lines, each ended by CR LF; spacers are left out.
QString listInfoClipboardText(const QList<ListInfoItem> &items);

// Shows the summary of the current list and copies it to the clipboard.
class ListInfo : public QDialog {
    Q_OBJECT
public:
    explicit ListInfo(ListWindow &window);

    void copyToClipboard();

private:
    QList<ListInfoItem> m_items;
};

// Opens the list info window over the list's window, modal.
void ShowListInfo(ListWindow &window);

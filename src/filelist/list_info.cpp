/*
 * Builds a list's summary rows from a FileList, writes them as clipboard text, and shows them in a
 * fixed-size modal dialog. The dialog copies the rows once at construction, so its view and its
 * Copy button both show the list as it stood when the dialog opened. ShowListInfo runs the dialog
 * with exec and returns when it closes.
 */
#include "filelist/list_info.h"

#include "filelist/list_cells.h"
#include "filelist/list_window.h"
#include "platform/platform.h"
#include "widgets/window_look.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The list's file, and whether the list holds changes it does not have.
QString filenameValue(const FileList &list)
{
    const QString path = list.ListPath();
    // An empty path means the list has no file yet.
    if (path.isEmpty())
        return QStringLiteral("(unsaved)");
    const QString name = FileNameOfPath(path);
    return list.isModified() ? name + QStringLiteral(" (unsaved changes)") : name;
}

} // namespace

QList<ListInfoItem> listInfoItems(const FileList &list)
{
    // The empty entries are spacer rows: blank lines in the view, skipped by
    // listInfoClipboardText.
    return {
        {QStringLiteral("Filename"), filenameValue(list)},
        {QStringLiteral("Status"), ListStatusText(list.status()).toUpper()},
        {},
        {QStringLiteral("List Type"), ListTypeText(list.listType())},
        {QStringLiteral("Total items in list"), QString::number(list.count())},
        {QStringLiteral("Filesize"), list.sizeText()},
        {},
    };
}

QString listInfoClipboardText(const QList<ListInfoItem> &items)
{
    QString text;
    // A spacer is recognised by its empty item text alone.
    for (const ListInfoItem &entry : items)
        if (!entry.item.isEmpty())
            text += entry.item + QLatin1Char('=') + entry.value + QStringLiteral("\r\n");
    return text;
}

ListInfo::ListInfo(ListWindow &window)
    : QDialog(window.dialogParent(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                               | Qt::MSWindowsFixedSizeDialogHint)
    , m_items(listInfoItems(window.fileList()))
{
    setObjectName(QStringLiteral("ListInfo"));
    setWindowTitle(QStringLiteral("List Info"));

    auto *view = new QTreeWidget;
    view->setObjectName(QStringLiteral("InfoView"));
    view->setAccessibleName(QStringLiteral("List Info"));
    view->setRootIsDecorated(false);
    view->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Value")});
    for (const ListInfoItem &entry : std::as_const(m_items))
        view->addTopLevelItem(new QTreeWidgetItem({entry.item, entry.value}));
    // Both columns as wide as their texts, then the last one takes the rest of the width.
    view->header()->setStretchLastSection(false);
    view->resizeColumnToContents(0);
    view->resizeColumnToContents(1);
    // The frame is counted twice, once for each side.
    const int columnsWidth = view->columnWidth(0) + view->columnWidth(1) + 2 * view->frameWidth();
    // Stretch comes back on only after measuring, so the widths measured above are the texts' own.
    view->header()->setStretchLastSection(true);

    auto *copyButton = new QPushButton(QStringLiteral("C&opy"));
    copyButton->setObjectName(QStringLiteral("CopyButton"));
    // With autoDefault off, Copy never becomes the dialog's default button.
    copyButton->setAutoDefault(false);
    connect(copyButton, &QPushButton::clicked, this, &ListInfo::copyToClipboard);
    auto *closeButton = new QPushButton(QStringLiteral("&Close"));
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(copyButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addLayout(buttons);
    // The size of old at the usual font, grown to show every row and value whole at a larger one.
    const int rowsHeight = view->header()->sizeHint().height()
        + int(m_items.size()) * view->sizeHintForRow(0) + 2 * view->frameWidth();
    view->setMinimumSize(columnsWidth, rowsHeight);
    // The dialog is never smaller than 340×240; it grows past that only when the laid-out minimum
    // needs more.
    setFixedSize(minimumSizeHint().expandedTo(QSize(340, 240)));
    CentreOnScreen(*this);
}

void ListInfo::copyToClipboard()
{
    Platform::instance().setClipboardText(listInfoClipboardText(m_items));
}

void ShowListInfo(ListWindow &window)
{
    // The dialog lives on the stack, and exec blocks until it closes.
    ListInfo info(window);
    info.exec();
}

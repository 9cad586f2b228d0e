/*
 * A modal dialog that asks for a column and a direction, sorts the window's file list and keeps
 * the selection on the same row. addChoice appends to m_body, so m_body must exist before it is
 * called. Both the Sort button and Enter, caught by the event filter, call sortList, which applies
 * the choices, moves the selection and accepts.
 */
#include "filelist/sort_wizard.h"

#include "filelist/list_cells.h"
#include "filelist/list_window.h"
#include "widgets/window_look.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *boldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The type is checked before the cast, because only key presses are QKeyEvents. Return and keypad
// Enter both count.
bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

SortWizard::SortWizard(ListWindow &window)
    : QDialog(window.dialogParent(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                               | Qt::MSWindowsFixedSizeDialogHint)
    , m_window(window)
{
    setObjectName(QStringLiteral("SortWizard"));
    setWindowTitle(QStringLiteral("Sort Wizard"));

    // The band runs from edge to edge; the controls below keep the usual margins.
    auto *outer = new QVBoxLayout(this);
    // Zero outer margins let the header band reach the dialog's edges; SetFixedSize holds the
    // dialog at its layout's size hint.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(HeaderBand(QStringLiteral("ToolbarSortList"), QStringLiteral("Sort Wizard"),
                                QStringLiteral("Use this wizard to sort your list...")));
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(11, 8, 11, 11);
    outer->addLayout(m_body);
    QVBoxLayout *layout = m_body;
    // The combo's index goes to SortRows as the cell number, so header order must match cell
    // order. In the next choice, index 1 means descending.
    m_sortField = addChoice(QStringLiteral("On which column would you like to sort?"), QStringLiteral("SortField"),
                            ListColumnHeaders());
    m_sortMethod = addChoice(QStringLiteral("How would you like to sort this column?"), QStringLiteral("SortMethod"),
                             {QStringLiteral("Ascending (ABC)"), QStringLiteral("Descending (ZYX)")});

    auto *separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);

    auto *cancelButton = new QPushButton(QStringLiteral("&Cancel"));
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *sortButton = new QPushButton(QStringLiteral("&Sort List"));
    sortButton->setObjectName(QStringLiteral("SortButton"));
    connect(sortButton, &QPushButton::clicked, this, &SortWizard::sortList);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(sortButton);
    layout->addLayout(buttons);

    // The filter covers only the widgets that exist at this point, so this step must come after
    // every control is built.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    adjustSize();
    CentreOnScreen(*this);
}

QComboBox *SortWizard::addChoice(const QString &question, const QString &name, const QStringList &texts)
{
    auto *choice = new QComboBox;
    choice->setObjectName(name);
    choice->setEditable(false);
    choice->addItems(texts);
    choice->setCurrentIndex(0);
    QLabel *label = boldLabel(question);
    NameControlBy(label, choice);
    m_body->addWidget(label);
    m_body->addWidget(choice);
    return choice;
}

bool SortWizard::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnterKey(event)) {
        sortList();
        // Consuming the event keeps Enter from also reaching the focused control.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SortWizard::sortList()
{
    FileList &list = m_window.fileList();
    const int selected = m_window.selectedPosition();
    const QList<qsizetype> order = list.SortRows(m_sortField->currentIndex(), m_sortMethod->currentIndex() == 1);
    // The selected row stays selected where it has moved to.
    const qsizetype selectedAfter = order.indexOf(qsizetype(selected - 1));
    m_window.selectRow(int(selectedAfter) + 1);
    accept();
}

void ShowSortWizard(ListWindow &window)
{
    // Built on the stack; exec blocks until the dialog is accepted or rejected.
    SortWizard wizard(window);
    wizard.exec();
}

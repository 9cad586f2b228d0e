/*
 * Builds a three-row grid under the list: bold captions in the first column, the type's picture,
 * name and "(Change)" link beside the first, the size and the item count below, and a "List
 * Information" link at the right of the first row. The two links' clicks leave the panel as its
 * own signals. The value labels take their text from the list once here, then again whenever the
 * list emits listTypeChanged or listInfoChanged. The panel holds the list by reference, so the
 * list has to outlive it.
 */
#include "app/info_panel.h"

#include "filelist/file_list.h"
#include "widgets/link_label.h"
#include "widgets/pictures.h"
#include "widgets/window_look.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The picture label is fixed to this size, and showListType asks for the pixmap at the same size,
// so the picture fills the label exactly.
constexpr QSize typePictureSize(16, 16);

// Every caption and value label comes from here in ProgramFont at 8.25; a caption passes no object
// name and keeps the empty default.
QLabel *infoLabel(const QString &text, bool bold, const QString &objectName = {})
{
    // Made without a parent: the grid or the type row adopts the label once it is added.
    auto *label = new QLabel(text);
    label->setFont(ProgramFont(8.25, bold));
    label->setObjectName(objectName);
    return label;
}

} // namespace

InfoPanel::InfoPanel(const FileList &list, QWidget *parent)
    : QFrame(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("InfoPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setVerticalSpacing(1);
    // The type's "(Change)" and "List Information" share a row: a gap of two letters keeps them
    // apart at any font.
    grid->setHorizontalSpacing(2 * QFontMetrics(ProgramFont(8.25)).averageCharWidth());

    // The picture label and the type name have to exist before makeTypeRow, which places both in
    // its row; the link made there has no member of its own.
    m_listTypeImage = new QLabel;
    m_listTypeImage->setObjectName(QStringLiteral("ListTypeImage"));
    m_listTypeImage->setFixedSize(typePictureSize);
    m_listTypeValue = infoLabel(ListTypeText(m_list.listType()), false, QStringLiteral("ListTypeValue"));
    m_listSizeValue = infoLabel(m_list.sizeText(), false, QStringLiteral("ListSizeValue"));
    m_listCountValue = infoLabel(m_list.countText(), false, QStringLiteral("ListCountValue"));
    QLayout *typeRow = makeTypeRow();
    QWidget *listInfoLink = makeListInfoLink();

    grid->addWidget(infoLabel(QStringLiteral("List Type:"), true), 0, 0);
    grid->addLayout(typeRow, 0, 1);
    grid->addWidget(listInfoLink, 0, 2, Qt::AlignRight);
    grid->addWidget(infoLabel(QStringLiteral("Filesize:"), true), 1, 0);
    grid->addWidget(m_listSizeValue, 1, 1);
    grid->addWidget(infoLabel(QStringLiteral("Total items in list:"), true), 2, 0);
    grid->addWidget(m_listCountValue, 2, 1);
    // Only the value column stretches, so extra width goes to it and the "List Information" link
    // stays at the right edge.
    grid->setColumnStretch(1, 1);

    // The panel shows no change to the list until these signals arrive; nothing else refreshes its
    // labels.
    connect(&m_list, &FileList::listTypeChanged, this, &InfoPanel::showListType);
    connect(&m_list, &FileList::listInfoChanged, this, &InfoPanel::showTotals);
}

// The "(Change)" link's click is passed on as changeListTypeClicked; the stretch at the row's end
// keeps the picture, name and link together at its left.
QLayout *InfoPanel::makeTypeRow()
{
    auto *changeListType = new LinkLabel(QStringLiteral("(Change)"));
    changeListType->setFont(ProgramFont(8.25));
    changeListType->setObjectName(QStringLiteral("ChangeListType"));
    changeListType->setToolTip(QStringLiteral("Change List Type"));
    // Screen readers get the same words as the tooltip.
    changeListType->setAccessibleName(changeListType->toolTip());
    connect(changeListType, &LinkLabel::clicked, this, &InfoPanel::changeListTypeClicked);

    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(4);
    typeRow->addWidget(m_listTypeImage);
    typeRow->addWidget(m_listTypeValue);
    typeRow->addWidget(changeListType);
    typeRow->addStretch();
    return typeRow;
}

QWidget *InfoPanel::makeListInfoLink()
{
    auto *listInfoLink = new LinkLabel(QStringLiteral("List Information"));
    listInfoLink->setObjectName(QStringLiteral("ListInfoLabel"));
    listInfoLink->setFont(ProgramFont(8.25, true));
    connect(listInfoLink, &LinkLabel::clicked, this, &InfoPanel::listInfoClicked);
    return listInfoLink;
}

// Any type other than Text gets the WORD picture.
void InfoPanel::showListType(ListType type)
{
    m_listTypeValue->setText(ListTypeText(type));
    const bool text = type == ListType::Text;
    m_listTypeImage->setPixmap(picture(text ? QStringLiteral("TEXTIcon") : QStringLiteral("WORDIcon"),
                                       typePictureSize));
}

// Count and size are both read again on each listInfoChanged, whichever of them changed.
void InfoPanel::showTotals()
{
    m_listCountValue->setText(m_list.countText());
    m_listSizeValue->setText(m_list.sizeText());
}

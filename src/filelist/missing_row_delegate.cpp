/*
 * Once the base class has filled the option, rows whose MissingRole is true get the palette's
 * disabled text colour.
 */
#include "filelist/missing_row_delegate.h"

#include "filelist/file_list.h"

void MissingRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(FileList::MissingRole).toBool())
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
}

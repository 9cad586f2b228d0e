#pragma once

#include <QStyledItemDelegate>

// Draws the rows of a FileList whose file is missing in the palette's disabled text colour.
class MissingRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

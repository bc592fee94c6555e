#pragma once
// Paints the cells of a CListCtrlEx: the sorted column's tint, selected rows in the highlight
// colour while the list has the focus (in the button-face colour without it, when the list keeps
// its selection visible), the owner's row colours, and each text inside the cell margins that
// the label tips measure with, cut off with an ellipsis when it does not fit.

#include <QStyledItemDelegate>

namespace av {

class CListCtrlEx;

class ListCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ListCellDelegate(const CListCtrlEx& list, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Every row is as tall as the font plus a little air, whatever its texts.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CListCtrlEx& list_;
};

} // namespace av

#include "listctrl/qt/list_cell_delegate.h"

#include "listctrl/core/cell_text_extent.h"
#include "listctrl/qt/cell_glyph_run.h"
#include "listctrl/qt/cell_text_line.h"
#include "listctrl/qt/list_ctrl_ex.h"
#include "listctrl/qt/list_ex_model.h"

#include <QPainter>

#include <optional>

namespace av {

ListCellDelegate::ListCellDelegate(const CListCtrlEx& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list) {}

QSize ListCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const int column = index.column();
    const int textWidth = option.fontMetrics.horizontalAdvance(index.data().toString());
    return {textWidth + 2 * cellTextMargin(column), option.fontMetrics.height() + 4};
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const CListExCore& core = list_.Core();
    const int row = index.row();
    const int column = index.column();
    const bool fullRow = (core.GetExtendedStyle() & CListExCore::kFullRowSelect) != 0;
    const bool selected = (option.state & QStyle::State_Selected) && (fullRow || column == 0);
    const QPalette& palette = option.palette;

    const auto own = core.GetItemTextColor(row);
    const QColor rowText = own ? toQColor(*own) : palette.color(QPalette::Active, QPalette::Text);
    QColor background;
    QColor text = rowText;
    if (selected && list_.hasFocus()) {
        background = palette.color(QPalette::Active, QPalette::Highlight);
        text = palette.color(QPalette::Active, QPalette::HighlightedText);
    } else if (selected && list_.GetShowSelectionAlways()) {
        background = palette.color(QPalette::Active, QPalette::Button);
    } else if (core.IsColumnTinted(column)) {
        background = toQColor(core.GetTintColor());
    } else {
        background = toQColor(core.GetBkColor());
    }

    painter->fillRect(option.rect, background);
    const int margin = cellTextMargin(column);
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    if (textRect.width() <= 0)
        return;
    const QString full = index.data(Qt::DisplayRole).toString();
    const auto* c = core.GetColumn(column);
    const Qt::Alignment columnAlign = c ? toQtAlignment(c->align) : Qt::AlignLeft;
    const Qt::LayoutDirection direction = painter->layoutDirection();
    // The texts that change every second are numbers and times: drawn as glyphs, with only the
    // pen to set and put back.
    std::optional<bool> fits;
    const auto run = CellGlyphRun::make(full, option.font, direction);
    if (run) {
        if (const auto at = run->placeInside(textRect, columnAlign)) {
            const QPen pen = painter->pen();
            painter->setPen(text);
            run->draw(*painter, *at);
            painter->setPen(pen);
            return;
        }
        fits = run->width() <= textRect.width();
    }
    painter->save();
    painter->setFont(option.font);
    painter->setPen(text);
    // Most other texts fit, and one layout then both measures and draws them. It is made in the
    // font the label tips measure with, so that both agree on which texts are cut off.
    if (!run && CellTextLine::isPlain(full, option.font, direction)) {
        const CellTextLine line(full, option.font, direction);
        fits = line.width() <= textRect.width();
        if (*fits && line.drawInside(*painter, textRect, columnAlign)) {
            painter->restore();
            return;
        }
    }
    if (!fits)
        fits = option.fontMetrics.horizontalAdvance(full) <= textRect.width();
    // Measuring is cheaper than eliding.
    const QString shown =
        *fits ? full : option.fontMetrics.elidedText(full, Qt::ElideRight, textRect.width());
    // A cut-off text starts at the left margin whatever the alignment, where its label tip
    // starts too.
    const Qt::Alignment align = shown == full ? columnAlign : Qt::AlignLeft;
    painter->drawText(textRect, static_cast<int>(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                      shown);
    painter->restore();
}

} // namespace av

#include "listctrl/qt/cell_text_line.h"

#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include <cmath>

namespace av {

namespace {

// A line as wide as drawText lays single lines out in: never broken.
constexpr qreal kUnboundedLineWidth = 0x01000000;

} // namespace

qreal alignedLeft(qreal space, qreal width, Qt::Alignment horizontal) {
    if (horizontal & Qt::AlignRight)
        return space - width;
    if (horizontal & Qt::AlignHCenter)
        return (space - width) / 2;
    return 0;
}

bool CellTextLine::isPlain(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
    if (text.size() < 2 || text.back().isSpace() || direction != Qt::LeftToRight ||
        font.underline() || font.overline() || font.strikeOut())
        return false;
    // Printable ASCII alone: one script from one font, where the layout's width is the width
    // the font's metrics give. drawText turns control characters into blanks, and other
    // scripts may be measured apart from how they are laid out (fallback fonts, bidi runs).
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

CellTextLine::CellTextLine(const QString& text, const QFont& font, Qt::LayoutDirection direction)
    : layout_(text, font) {
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout_.setTextOption(option);
    // Without it the layout lets its glyphs go once laid out, and drawing shapes them again.
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    line.setLineWidth(kUnboundedLineWidth);
    line.setPosition(QPointF(0, 0));
    layout_.endLayout();
}

int CellTextLine::width() const {
    return static_cast<int>(std::lround(layout_.lineAt(0).naturalTextWidth()));
}

bool CellTextLine::drawInside(QPainter& painter, const QRect& rect,
                              Qt::Alignment horizontal) const {
    const QTextLine line = layout_.lineAt(0);
    const qreal width = line.naturalTextWidth();
    const qreal height = line.ascent() + line.descent();
    const qreal top = (rect.height() - height) / 2;
    const qreal boundsLeft = alignedLeft(rect.width(), width, horizontal);
    const QRectF area(rect);
    if (!area.contains(QRectF(area.x() + boundsLeft, area.y() + top, width, height)))
        return false;
    // The glyphs are placed by the advance, the bounds by the width, as drawText does.
    const qreal left = alignedLeft(area.width(), line.horizontalAdvance(), horizontal);
    line.draw(&painter, QPointF(area.x() + left, area.y() + top));
    return true;
}

} // namespace av

#pragma once
// A cell's text laid out once, for both questions the painting asks of it: how wide it is (does
// it fit, where does it go) and which glyphs to draw. Drawing it puts every pixel where
// QPainter::drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, text) puts it,
// which lays the text out again after the width was measured. Only a text of printable ASCII
// (at least two characters, no trailing blank) in an undecorated font painted left to right is
// taken this way: isPlain() says which; the others are left to drawText.

#include <QFont>
#include <QRect>
#include <QString>
#include <QTextLayout>

namespace av {

// Where a text of the given width starts in a space of the given width, from the space's left,
// when placed across it by horizontal (left, right or centred) as drawText places it.
qreal alignedLeft(qreal space, qreal width, Qt::Alignment horizontal);

class CellTextLine {
public:
    CellTextLine(const QString& text, const QFont& font, Qt::LayoutDirection direction);

    static bool isPlain(const QString& text, const QFont& font, Qt::LayoutDirection direction);

    // The width in whole pixels, as QFontMetrics::horizontalAdvance gives it.
    int width() const;
    // Draws the text centred vertically in rect and placed across it by horizontal (left, right
    // or centred), unless it would reach out of rect (drawText clips such a text): then draws
    // nothing and says so.
    bool drawInside(QPainter& painter, const QRect& rect, Qt::Alignment horizontal) const;
    // The text laid out, on its one line.
    const QTextLayout& layout() const { return layout_; }

private:
    QTextLayout layout_;
};

} // namespace av

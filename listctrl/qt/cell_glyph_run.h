#pragma once
// A cell's text drawn as the font's own glyphs laid end to end at their own advances, without
// shaping it. Only texts of digits and the signs that numbers and times are written with
// (":.,-+/%") are taken, and only in a font where shaping every pair of those characters was
// found to do just that (no kerning, no joined glyphs): the cells that change every second show
// such texts, and shaping was most of what drawing them again cost. A run draws every pixel
// where CellTextLine, and so QPainter::drawText, draws it, and knows where its glyphs are, so a
// changed text needs only the glyphs that changed drawn again.

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVarLengthArray>

#include <cstdint>
#include <optional>

namespace av {

class CellGlyphRun {
public:
    // The run of text in font, or nothing when the text or the font does not qualify (the
    // conditions of CellTextLine::isPlain hold as well).
    static std::optional<CellGlyphRun> make(const QString& text, const QFont& font,
                                            Qt::LayoutDirection direction);

    // The width in whole pixels, as QFontMetrics::horizontalAdvance gives it.
    int width() const;
    // Where the run goes centred vertically in rect and placed across it by horizontal (left,
    // right or centred): the top left corner of its line. Nothing when it would reach out of
    // rect (drawText clips such a text).
    std::optional<QPointF> placeInside(const QRect& rect, Qt::Alignment horizontal) const;
    // Glyphs wholly outside the region being painted are left out: a clock's tick paints a
    // strip of its cell.
    void draw(QPainter& painter, QPointF lineTopLeft) const;

    // The columns of pixels, between left and right, where before drawn at beforeAt and after
    // drawn at afterAt can differ: around the glyphs that are not the same glyph in the same
    // place. Empty when none is.
    struct Span {
        int left = 0;
        int right = -1;
        bool empty() const { return right < left; }
    };
    static Span changedColumns(const CellGlyphRun& before, QPointF beforeAt,
                               const CellGlyphRun& after, QPointF afterAt);

    // What was found of a font: whether it lays the alphabet out so, and its glyphs.
    struct FontRun;

private:
    static constexpr qsizetype kUsualLength = 16;
    explicit CellGlyphRun(const FontRun& font) : font_(&font) {}
    // How far left and right of the run's start glyph i's image may reach.
    qreal inkLeft(qsizetype i) const;
    qreal inkRight(qsizetype i) const;

    const FontRun* font_;
    QVarLengthArray<std::uint8_t, kUsualLength> chars_; // places in the alphabet
    QVarLengthArray<qreal, kUsualLength> x_;            // pen positions from the run's start
    qreal advance_ = 0;
};

} // namespace av

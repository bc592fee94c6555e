/*
 * Builds, measures, places and draws short numeric texts from per-font glyph tables instead of
 * laying each text out. The first text in a font triggers a probe layout of the alphabet's
 * character pairs, and the verdict and tables stay in a list shared by later runs. A run is made
 * only if text and font both pass; it then holds glyph places and pen positions relative to its
 * own start, and a pointer into that list, so it must not be used after the application's post
 * routines have emptied it. Drawing and comparing two runs both rely on the padded ink bounds
 * stored with the font.
 */
#include "listctrl/qt/cell_glyph_run.h"

#include "listctrl/qt/cell_text_line.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace av {

namespace {

constexpr char16_t kAlphabet[] = u"0123456789:.,-+/%";
// Leaves out the terminating null, so the 17 characters have places 0 to 16: '0' is 0, ':' is 10
// and '%' is 16.
constexpr std::size_t kAlphabetSize = std::size(kAlphabet) - 1;
// Lists seldom use more than a font or two; fonts past these are left to shaping.
constexpr std::size_t kMaxFonts = 8;
// A glyph's image lies within its outline's bounds rounded out to whole pixels; a pixel more
// each side against rounding of the pen position.
constexpr int kImagePad = 1;

// Each ASCII character's place in the alphabet, or -1.
constexpr std::array<std::int8_t, 128> kAlphabetIndex = [] {
    std::array<std::int8_t, 128> index{};
    index.fill(-1);
    for (std::size_t k = 0; k < kAlphabetSize; ++k)
        index[kAlphabet[k]] = static_cast<std::int8_t>(k);
    return index;
}();

// The size check comes first because the table covers ASCII only; a full-width digit, for
// instance, gives -1 instead of reading past its end.
int alphabetIndex(QChar c) {
    return c.unicode() < kAlphabetIndex.size() ? kAlphabetIndex[c.unicode()] : -1;
}

} // namespace

// The arrays are indexed by place in the alphabet and mean something only once plain is true; a
// font that failed the examination keeps plain false and may have them half filled.
struct CellGlyphRun::FontRun {
    QFont font;
    bool plain = false;
    QRawFont raw;
    std::array<quint32, kAlphabetSize> glyph{};
    std::array<qreal, kAlphabetSize> advance{};
    qreal baseline = 0; // below the line's top
    qreal height = 0;   // ascent and descent
    // Where each glyph's image may reach, from its pen position: its outline's bounds, and a
    // margin for antialiasing and the rounding of the pen position.
    std::array<qreal, kAlphabetSize> inkLeft{};
    std::array<qreal, kAlphabetSize> inkRight{};
};

namespace {

using FontRun = CellGlyphRun::FontRun;

// Lays out every ordered pair of the alphabet's characters in font as a cell's text is laid out,
// and says whether that put each character's own glyph at the end of the one before.
void examine(FontRun& f) {
    // 17 times 17 pairs give 578 characters. One long line also tests the joins between
    // neighbouring pairs.
    QString probe;
    for (const char16_t a : std::u16string_view(kAlphabet)) {
        for (const char16_t b : std::u16string_view(kAlphabet)) {
            probe += QChar(a);
            probe += QChar(b);
        }
    }
    const CellTextLine laidOut(probe, f.font, Qt::LeftToRight);
    const QTextLayout& layout = laidOut.layout();
    const QTextLine line = layout.lineAt(0);
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Several runs would mean that more than one font supplied the glyphs, while a FontRun keeps a
    // single raw font.
    if (runs.size() != 1)
        return;
    const QList<quint32> shaped = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    // Glyph i must stand for character i below, which a ligature or an added mark would break.
    if (shaped.size() != probe.size() || positions.size() != probe.size())
        return;
    QRawFont raw = runs.front().rawFont();
    const QList<quint32> own = raw.glyphIndexesForString(probe);
    // A difference means that shaping substituted a glyph; glyph 0 is the font's sign for a
    // missing character.
    if (own != shaped || own.contains(0u))
        return;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(own);
    if (advances.size() != own.size())
        return;
    std::array<bool, kAlphabetSize> seen{};
    qreal x = 0;
    for (qsizetype i = 0; i < probe.size(); ++i) {
        // The comparison is exact on purpose of the sum: x adds up advances just as make does, so
        // even a fraction of a pixel of kerning disqualifies the font.
        if (positions[i].x() != x || positions[i].y() != positions.front().y() ||
            advances[i].y() != 0)
            return;
        const auto k = static_cast<std::size_t>(alphabetIndex(probe[i]));
        // One table entry serves a character wherever it occurs, so its glyph and advance may not
        // depend on its neighbours.
        if (seen[k] && (f.glyph[k] != own[i] || f.advance[k] != advances[i].x()))
            return;
        seen[k] = true;
        f.glyph[k] = own[i];
        f.advance[k] = advances[i].x();
        x += advances[i].x();
    }
    // No glyph follows the last one to confirm its advance, so the line's total width does.
    if (x != line.naturalTextWidth() || x != line.horizontalAdvance())
        return;
    for (std::size_t k = 0; k < kAlphabetSize; ++k) {
        // An outline from 0.4 to 6.2 is stored as -1 to 8: rounded outwards to 0 and 7, then
        // padded by one on each side.
        const QRectF ink = raw.boundingRect(f.glyph[k]);
        f.inkLeft[k] = std::floor(ink.left()) - kImagePad;
        f.inkRight[k] = std::ceil(ink.right()) + kImagePad;
    }
    f.raw = raw;
    f.baseline = positions.front().y();
    f.height = line.ascent() + line.descent();
    f.plain = true;
}

// What was found of each font, kept while the application runs (painting happens on its
// thread only).
std::vector<std::unique_ptr<FontRun>>& examinedFonts() {
    // The vector itself is never destroyed, so no static destructor touches fonts at exit. Entries
    // are held by pointer, which keeps their addresses valid for existing runs when the vector
    // grows.
    static auto* fonts = new std::vector<std::unique_ptr<FontRun>>();
    return *fonts;
}

// Fonts that fail are stored too, so the costly probe runs once per font; they also count towards
// kMaxFonts.
const FontRun* fontRunFor(const QFont& font) {
    auto& fonts = examinedFonts();
    for (const auto& f : fonts) {
        if (f->font == font)
            return f.get();
    }
    if (fonts.size() >= kMaxFonts)
        return nullptr;
    // The raw fonts hold font engines, which must go before the application does.
    if (fonts.empty())
        qAddPostRoutine([] { examinedFonts().clear(); });
    auto f = std::make_unique<FontRun>();
    f->font = font;
    examine(*f);
    fonts.push_back(std::move(f));
    return fonts.back().get();
}

} // namespace

std::optional<CellGlyphRun> CellGlyphRun::make(const QString& text, const QFont& font,
                                               Qt::LayoutDirection direction) {
    if (!CellTextLine::isPlain(text, font, direction))
        return std::nullopt;
    // Checked before the font lookup, so a text with other characters neither starts a probe nor
    // uses up a place in the font list.
    for (const QChar c : text) {
        if (alphabetIndex(c) < 0)
            return std::nullopt;
    }
    const FontRun* f = fontRunFor(font);
    if (!f || !f->plain)
        return std::nullopt;
    CellGlyphRun run(*f);
    run.chars_.reserve(text.size());
    run.x_.reserve(text.size());
    // With digits 7 wide and a colon 3 wide, "12:5" gets pen positions 0, 7, 14 and 17 and a total
    // advance of 24.
    for (const QChar c : text) {
        const auto k = static_cast<std::uint8_t>(alphabetIndex(c));
        run.chars_.append(k);
        run.x_.append(run.advance_);
        run.advance_ += f->advance[k];
    }
    return run;
}

int CellGlyphRun::width() const {
    return static_cast<int>(std::lround(advance_));
}

std::optional<QPointF> CellGlyphRun::placeInside(const QRect& rect,
                                                 Qt::Alignment horizontal) const {
    const qreal top = (rect.height() - font_->height) / 2;
    const qreal left = alignedLeft(rect.width(), advance_, horizontal);
    const QRectF area(rect);
    const QPointF at(area.x() + left, area.y() + top);
    if (!area.contains(QRectF(at, QSizeF(advance_, font_->height))))
        return std::nullopt;
    return at;
}

qreal CellGlyphRun::inkLeft(qsizetype i) const {
    return x_[i] + font_->inkLeft[chars_[i]];
}

qreal CellGlyphRun::inkRight(qsizetype i) const {
    return x_[i] + font_->inkRight[chars_[i]];
}

void CellGlyphRun::draw(QPainter& painter, QPointF lineTopLeft) const {
    qsizetype first = 0;
    qsizetype end = chars_.size();
    const QPaintEngine* engine = painter.paintEngine();
    const QTransform& toDevice = painter.deviceTransform();
    // The system clip is in device coordinates, and adding an offset maps the run there only while
    // the transform does no more than translate. Under scaling or rotation all glyphs are drawn.
    if (engine && !engine->systemClip().isEmpty() && toDevice.type() <= QTransform::TxTranslate) {
        // What is painted of this line: other rows' strips may reach wider.
        const qreal origin = toDevice.dx() + lineTopLeft.x();
        qreal inkFrom = inkLeft(0);
        qreal inkTo = inkRight(0);
        for (qsizetype i = 1; i < end; ++i) {
            inkFrom = std::min(inkFrom, inkLeft(i));
            inkTo = std::max(inkTo, inkRight(i));
        }
        // The clip is cut down to this line's own box before its bounding rectangle is taken; the
        // padding and the extra pixel keep rounding from making that box too small.
        const int top = static_cast<int>(std::floor(toDevice.dy() + lineTopLeft.y())) - kImagePad;
        const int left = static_cast<int>(std::floor(origin + inkFrom));
        const int right = static_cast<int>(std::ceil(origin + inkTo));
        const QRect line(left, top, right - left + 1,
                         static_cast<int>(std::ceil(font_->height)) + 2 * kImagePad + 1);
        const QRect painted = engine->systemClip().intersected(line).boundingRect();
        if (painted.isEmpty())
            return;
        // QRect::right() is the last column inside, so its far edge is one further: with columns
        // 10 to 19 painted, a glyph is left out if its ink ends before 10 or starts after 20.
        const auto outside = [&](qsizetype i) {
            return origin + inkRight(i) < painted.left() ||
                   origin + inkLeft(i) > painted.right() + 1;
        };
        // Only the ends are trimmed; glyphs between two separate painted strips are still drawn.
        while (first < end && outside(first))
            ++first;
        while (end > first && outside(end - 1))
            --end;
        if (first == end)
            return;
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(end - first);
    positions.reserve(end - first);
    // Positions stay relative to the run's start, so leaving out leading glyphs does not move the
    // others.
    for (qsizetype i = first; i < end; ++i) {
        glyphs.append(font_->glyph[chars_[i]]);
        positions.append(QPointF(x_[i], font_->baseline));
    }
    QGlyphRun run;
    run.setRawFont(font_->raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(lineTopLeft, run);
}

CellGlyphRun::Span CellGlyphRun::changedColumns(const CellGlyphRun& before, QPointF beforeAt,
                                                const CellGlyphRun& after, QPointF afterAt) {
    const qsizetype nb = before.chars_.size();
    const qsizetype na = after.chars_.size();
    // Comparing pointers is enough, as the font list holds one entry per distinct font. If font or
    // height differs, no glyph matches and both runs count in full.
    const bool sameLine = before.font_ == after.font_ && beforeAt.y() == afterAt.y();
    const auto samePlace = [&](qsizetype i, qsizetype j) {
        return sameLine && before.chars_[i] == after.chars_[j] &&
               beforeAt.x() + before.x_[i] == afterAt.x() + after.x_[j];
    };
    qsizetype prefix = 0;
    while (prefix < std::min(nb, na) && samePlace(prefix, prefix))
        ++prefix;
    // Finds the unchanged tail of right-aligned text, as when "9:59" becomes "10:59" and ":59"
    // stays put. Counting the prefix in the limit keeps a glyph from being matched twice.
    qsizetype suffix = 0;
    while (prefix + suffix < std::min(nb, na) && samePlace(nb - 1 - suffix, na - 1 - suffix))
        ++suffix;

    qreal left = 0;
    qreal right = 0;
    bool any = false;
    // The images of the glyphs from first to before end of run, drawn at at.
    const auto take = [&](const CellGlyphRun& run, QPointF at, qsizetype first, qsizetype end) {
        for (qsizetype i = first; i < end; ++i) {
            const qreal from = at.x() + run.inkLeft(i);
            const qreal to = at.x() + run.inkRight(i);
            left = any ? std::min(left, from) : from;
            right = any ? std::max(right, to) : to;
            any = true;
        }
    };
    // Both runs are taken, since old ink must be cleared as well as new ink drawn. With the widths
    // above and ink from -1 to 8, "12:34" to "12:35" changes only the glyph at 24, giving columns
    // 23 to 32.
    take(before, beforeAt, prefix, nb - suffix);
    take(after, afterAt, prefix, na - suffix);
    if (!any)
        return {};
    return {static_cast<int>(std::floor(left)), static_cast<int>(std::ceil(right))};
}

} // namespace av

// The list cells draw their texts by two shortcuts, each of which must put every pixel where
// QPainter::drawText puts it; and a changed text of glyphs is drawn again only around the
// glyphs that changed, which must cover every pixel that differs.

#include "listctrl/qt/cell_glyph_run.h"
#include "listctrl/qt/cell_text_line.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace av {
namespace {

// Every rectangle in kRects lies within this size; the largest ends at column 158 and row 23.
constexpr QSize kImageSize(160, 24);

QImage blank() {
    QImage image(kImageSize, QImage::Format_RGB32);
    // A new QImage has undefined contents, so without the fill two images could differ where
    // nothing was drawn.
    image.fill(Qt::white);
    return image;
}

// All the ways of drawing go through here and get the same background and pen, so a differing
// pixel can only come from how the text was placed or rendered.
QImage paint(const std::function<void(QPainter&)>& draw) {
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(QColor(20, 30, 40));
    draw(painter);
    return image;
}

// The reference picture. Vertical centring is added here, so callers pass only the horizontal
// alignment.
QImage byDrawText(const QString& text, const QFont& font, const QRect& rect, Qt::Alignment align) {
    return paint([&](QPainter& p) {
        p.setFont(font);
        p.drawText(rect, static_cast<int>(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    });
}

int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// Eleven fonts: the application's own, three families at three sizes each, and the application's
// in bold. Qt substitutes another font for a family that is not installed, so the tests still run,
// with less variety.
std::vector<QFont> fonts() {
    std::vector<QFont> list{QApplication::font()};
    for (const char* family : {"DejaVu Sans", "IPAGothic", "Liberation Serif"}) {
        for (int pixels : {11, 13, 16}) {
            QFont f(family);
            f.setPixelSize(pixels);
            list.push_back(f);
        }
    }
    QFont bold = QApplication::font();
    bold.setBold(true);
    list.push_back(bold);
    return list;
}

const std::vector<QString> kTexts = {"00:12:34", "12:59:59", "10.88.0.2", "-17", "+3.5",
                                     "100%",     "7/11",     "1,024",     "11",  "0.0"};
const std::vector<Qt::Alignment> kAlignments = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
// Rectangles at odd and even offsets and widths, so that centred texts land on half pixels.
const std::vector<QRect> kRects = {{6, 0, 60, 24}, {5, 3, 73, 17}, {0, 0, 159, 24}};

std::string describe(const QString& text, const QFont& font, const QRect& rect,
                     Qt::Alignment align) {
    return (text + " in " + font.toString() +
            QString(" at %1,%2 %3x%4 align %5")
                .arg(rect.x())
                .arg(rect.y())
                .arg(rect.width())
                .arg(rect.height())
                .arg(static_cast<int>(align)))
        .toStdString();
}

TEST(CellTextDrawing, BothShortcutsDrawWhatDrawTextDraws) {
    // Counts the texts that CellGlyphRun accepted. Refused ones are skipped below, so without this
    // count the test would pass even if every one were refused.
    int runs = 0;
    for (const QFont& font : fonts()) {
        for (const QString& text : kTexts) {
            for (const QRect& rect : kRects) {
                for (const Qt::Alignment align : kAlignments) {
                    const QImage expected = byDrawText(text, font, rect, align);
                    const std::string what = describe(text, font, rect, align);

                    const CellTextLine line(text, font, Qt::LeftToRight);
                    EXPECT_EQ(line.width(), QFontMetrics(font).horizontalAdvance(text)) << what;
                    // drawInside tells whether it drew the text. When it did not, the image is no
                    // match for the reference and is left out of the comparison.
                    bool inside = false;
                    const QImage laidOut =
                        paint([&](QPainter& p) { inside = line.drawInside(p, rect, align); });
                    if (inside) {
                        EXPECT_EQ(differingPixels(laidOut, expected), 0) << "laid out: " << what;
                    }

                    // make() gives nothing for a text or font the shortcut does not handle, and
                    // that is no failure here.
                    const auto run = CellGlyphRun::make(text, font, Qt::LeftToRight);
                    if (!run)
                        continue;
                    ++runs;
                    EXPECT_EQ(run->width(), line.width()) << what;
                    const auto at = run->placeInside(rect, align);
                    // Both shortcuts must agree on whether the text fits the rectangle; if only
                    // one of them drew, a cell would look different depending on the path taken.
                    ASSERT_EQ(at.has_value(), inside) << what;
                    if (at) {
                        const QImage drawn = paint([&](QPainter& p) { run->draw(p, *at); });
                        EXPECT_EQ(differingPixels(drawn, expected), 0) << "glyph run: " << what;
                    }
                }
            }
        }
    }
    // The common fonts draw digits and signs at their own advances: the shortcut is taken.
    EXPECT_GT(runs, 0);
}

TEST(CellTextDrawing, GlyphRunsTakeOnlyNumbersInPlainFonts) {
    const QFont plain = QApplication::font();
    QFont spaced = plain;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QFont underlined = plain;
    underlined.setUnderline(true);
    struct Case {
        const char* text;
        QFont font;
        Qt::LayoutDirection direction;
        bool taken;
    };
    // Each refused row changes one thing from the accepted first row: letters, a space, a single
    // character, the direction, the letter spacing or the underline. A row that fails therefore
    // points at the condition that broke.
    const std::vector<Case> cases = {
        {"00:12:34", plain, Qt::LeftToRight, true},
        {"pilot12", plain, Qt::LeftToRight, false},
        {"12 34", plain, Qt::LeftToRight, false},
        {"7", plain, Qt::LeftToRight, false},
        {"00:12:34", plain, Qt::RightToLeft, false},
        {"00:12:34", spaced, Qt::LeftToRight, false},
        {"00:12:34", underlined, Qt::LeftToRight, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellGlyphRun::make(c.text, c.font, c.direction).has_value(), c.taken)
            << c.text << " " << c.font.toString().toStdString();
}

// The columns of pixels where two images differ, as a span (empty when they are the same).
CellGlyphRun::Span differingColumns(const QImage& a, const QImage& b) {
    CellGlyphRun::Span span;
    // Columns are visited from left to right, so left keeps the first one that differs and right
    // ends on the last, both inclusive: differences in columns 40 to 45 give left 40 and right 45.
    for (int x = 0; x < a.width(); ++x) {
        for (int y = 0; y < a.height(); ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                // Must come before right is set, as empty() has to describe the span without this
                // column.
                span.left = span.empty() ? x : span.left;
                span.right = x;
                // One differing pixel is enough for the column, so the rest of it is not looked
                // at.
                break;
            }
        }
    }
    return span;
}

// Draws the old and the new text each on a blank image, finds the columns that really differ, and
// checks that changedColumns spans at least those.
TEST(CellTextDrawing, ChangedColumnsCoverEveryPixelThatDiffers) {
    struct Case {
        const char* before;
        const char* after;
        bool narrow; // the span is well inside the text
    };
    const std::vector<Case> cases = {
        {"00:12:34", "00:12:35", true},  {"00:12:39", "00:12:40", true},
        {"00:59:59", "01:00:00", false}, {"9", "10", false},
        {"1.5", "1.25", false},          {"100%", "99%", false},
        {"00:12:34", "00:12:34", false},
    };
    for (const QFont& font : fonts()) {
        for (const Case& c : cases) {
            for (const Qt::Alignment align : kAlignments) {
                // The widest rectangle, so that each text fits and placeInside has a position to
                // give; the ASSERT below relies on it.
                const QRect rect = kRects[2];
                const auto before = CellGlyphRun::make(c.before, font, Qt::LeftToRight);
                const auto after = CellGlyphRun::make(c.after, font, Qt::LeftToRight);
                // A pair is compared only in fonts where both texts are accepted as glyph runs.
                if (!before || !after)
                    continue;
                const auto beforeAt = before->placeInside(rect, align);
                const auto afterAt = after->placeInside(rect, align);
                ASSERT_TRUE(beforeAt && afterAt);
                const QImage old = paint([&](QPainter& p) { before->draw(p, *beforeAt); });
                const QImage now = paint([&](QPainter& p) { after->draw(p, *afterAt); });
                const auto differ = differingColumns(old, now);
                const auto span =
                    CellGlyphRun::changedColumns(*before, *beforeAt, *after, *afterAt);
                const std::string what = std::string(c.before) + " -> " + c.after + " in " +
                                         font.toString().toStdString() + " align " +
                                         std::to_string(static_cast<int>(align));
                // Equal texts must give an empty span, meaning nothing to redraw. The checks below
                // need a span with edges, so this case ends here.
                if (std::string(c.before) == c.after) {
                    EXPECT_TRUE(span.empty()) << what;
                    continue;
                }
                ASSERT_FALSE(span.empty()) << what;
                // The span may be wider than the real difference but not narrower: for columns 40
                // to 45, a span of 38 to 47 passes, while 41 to 47 would leave column 40 showing
                // the old text.
                EXPECT_LE(span.left, differ.left) << what;
                EXPECT_GE(span.right, differ.right) << what;
                // Only the last digit changed: the redrawn strip is a small part of the text.
                if (c.narrow && align == Qt::AlignLeft) {
                    // Keeps changedColumns from passing by simply returning the whole text: at a
                    // width of 50 pixels, right minus left must stay below 25.
                    EXPECT_LT(span.right - span.left, after->width() / 2) << what;
                }
            }
        }
    }
}

} // namespace
} // namespace av

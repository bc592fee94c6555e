/*
 * Shows a cell's text in a top-level window placed by screen coordinates. ShowTip stores text,
 * margin and font and sizes the window from them, and paintEvent draws from what was stored, so a
 * tip already shown can move to another cell without being hidden first.
 */
#include "listctrl/qt/label_tip_ctrl.h"

#include "listctrl/core/cell_text_extent.h"

#include <QFontMetrics>
#include <QPainter>

namespace av {

CLabelTipCtrl::CLabelTipCtrl(QWidget* list)
    : QWidget(list, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                        Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
}

void CLabelTipCtrl::ShowTip(const QString& text, const QRect& cell, int textMargin,
                            const QFont& font) {
    text_ = text;
    margin_ = textMargin;
    setFont(font);
    const QFontMetrics metrics(font);
    // As tall as the cell, so that the text, centred in both, lies on the cell's text.
    const int height = std::max(cell.height(), metrics.height() + 2);
    // The margin counts on both sides: a 100-pixel text with a margin of 6 makes a tip 112 pixels
    // wide.
    const int width = metrics.horizontalAdvance(text) + 2 * textMargin;
    setGeometry(cell.left(), labelTipTop(cell.top(), cell.height(), height), width, height);
    // Setting an unchanged geometry repaints nothing, so a new text of the same size needs this
    // call.
    update();
    if (!isVisible())
        show();
}

void CLabelTipCtrl::HideTip() {
    if (isVisible())
        hide();
}

void CLabelTipCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle it is given.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(frame);
    // No mnemonic or rich-text processing: the cell's text exactly as it is.
    painter.drawText(rect().adjusted(margin_, 0, -margin_, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

} // namespace av

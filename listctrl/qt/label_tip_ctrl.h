#pragma once
// The label tip of a list: a small window that shows a cut-off cell's full text laid exactly
// over the cell, in the list's font. It never takes the focus or the mouse, so the list under
// it keeps receiving pointer moves.

#include <QFont>
#include <QString>
#include <QWidget>

namespace av {

class CLabelTipCtrl : public QWidget {
    Q_OBJECT
public:
    // The tip belongs to the list and is destroyed with it.
    explicit CLabelTipCtrl(QWidget* list);

    // cell is the cell's rectangle in screen coordinates; the text starts textMargin pixels
    // from its left edge, as it does in the cell.
    void ShowTip(const QString& text, const QRect& cell, int textMargin, const QFont& font);
    void HideTip();

    bool IsTipShown() const { return isVisible(); }
    const QString& GetTipText() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int margin_ = 0;
};

} // namespace av

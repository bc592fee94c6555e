#pragma once
// The application's style for a list whose cell delegate paints each cell's whole background
// itself: the row panels the tree view asks the style for under every cell (plain unless rows
// alternate, which these lists never do) are left out, as the delegate covers them anyway.
// Everything else is the application's style.

#include <QProxyStyle>

namespace av {

class ListViewStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The one the lists share, made at the first list and kept by the application.
    static ListViewStyle* shared();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    ListViewStyle();
};

} // namespace av

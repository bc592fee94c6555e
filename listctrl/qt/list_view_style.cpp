#include "listctrl/qt/list_view_style.h"

#include <QApplication>
#include <QPointer>

namespace av {

// A style of the application's kind, made anew: a proxy owns its base.
ListViewStyle::ListViewStyle() : QProxyStyle(QApplication::style()->name()) {}

ListViewStyle* ListViewStyle::shared() {
    static QPointer<ListViewStyle> style;
    if (!style) {
        style = new ListViewStyle();
        style->setParent(qApp);
    }
    return style;
}

void ListViewStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element == PE_PanelItemViewRow)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace av

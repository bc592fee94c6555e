#include "sheet/qt/property_page.h"

namespace av {

CPropertyPage::CPropertyPage(QWidget* parent) : QWidget(parent) {}

void CPropertyPage::showEvent(QShowEvent* event) {
    opened_ = true;
    QWidget::showEvent(event);
}

} // namespace av

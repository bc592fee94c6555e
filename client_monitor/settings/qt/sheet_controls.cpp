#include "client_monitor/settings/qt/sheet_controls.h"

#include "client_monitor/settings/qt/config_sheet_texts.h"

#include <QPushButton>

namespace av {

QPushButton* makeNarrowButton(const char* utf8Text, QWidget* parent) {
    const QString label = QString::fromUtf8(utf8Text);
    auto* button = new QPushButton(label, parent);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(label) + 24);
    // Enter in a field accepts the sheet; it never presses these.
    button->setAutoDefault(false);
    return button;
}

QPushButton* makeBrowseButton(QWidget* parent) {
    return makeNarrowButton(config_ui::kBrowseText, parent);
}

} // namespace av

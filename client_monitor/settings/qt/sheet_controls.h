#pragma once
// Small controls the pages of Avclnt's settings sheet share.

class QPushButton;
class QWidget;

namespace av {

// A narrow button that fits its short text ("...", "♪").
QPushButton* makeNarrowButton(const char* utf8Text, QWidget* parent);
// The "..." beside a path field.
QPushButton* makeBrowseButton(QWidget* parent);

} // namespace av

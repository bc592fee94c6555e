#pragma once
// The message boxes of the settings sheets: one OK button, the program's name as caption and
// the warning icon, as the framework shows its validation messages.

#include <QString>

class QWidget;

namespace av {

void SheetMessage(QWidget* parent, const QString& text);

} // namespace av

#include "sheet/qt/sheet_message.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace av {

void SheetMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

} // namespace av

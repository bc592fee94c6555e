#pragma once
// The about box: the program's icon, its name with the version compiled in, a credit line and
// an OK button.

#include <QDialog>
#include <QString>

namespace av {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCreditText =
        "Linux / Qt 版  ―  AVIORA のサーバーとプレイヤーのためのモニター";

    explicit CAboutDlg(QWidget* parent = nullptr);

    // "AVIORA Server Monitor Version 1.6.8".
    static QString VersionText();
};

} // namespace av

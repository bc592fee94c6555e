#pragma once
// The server monitor's about box: "AVIORA Server Monitor Version 1.6.8" with the version
// compiled in, its icon and credit line.

#include "desktop/qt/about_box.h"

#include <QString>

namespace av {

class CAboutDlg : public AboutBox {
    Q_OBJECT
public:
    static constexpr const char* kCreditText =
        "Linux / Qt 版  ―  AVIORA のサーバーとプレイヤーのためのモニター";

    explicit CAboutDlg(QWidget* parent = nullptr);

    static QString VersionText();
};

} // namespace av

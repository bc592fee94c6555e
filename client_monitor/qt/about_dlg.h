#pragma once
// The client monitor's version box "バージョン情報 Avclnt": "AVIORA Client Monitor Version
// 2.7.2" with the version compiled in, its icon and credit line.

#include "desktop/qt/about_box.h"

#include <QString>

namespace av::avclnt {

class CAboutDlg : public AboutBox {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static QString VersionText();
};

} // namespace av::avclnt

#pragma once
// The client monitor's version box "バージョン情報 Avclnt": the icon, "AVIORA Client Monitor
// Version 2.7.2" with the version compiled in, a credit line and an OK button.

#include <QDialog>
#include <QString>

namespace av::avclnt {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static QString VersionText();
};

} // namespace av::avclnt

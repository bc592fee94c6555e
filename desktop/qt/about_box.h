#pragma once
// The about box both programs show: the program's icon, its name with the version compiled in,
// a credit line and an OK button. Each program gives its own texts and icon.

#include <QDialog>
#include <QIcon>
#include <QString>

namespace av {

struct AboutTexts {
    QString caption;     // the window title
    QString versionText; // "AVIORA ... Monitor Version x.y.z"
    QString credit;
};

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(const QIcon& icon, const AboutTexts& texts, QWidget* parent = nullptr);
};

} // namespace av

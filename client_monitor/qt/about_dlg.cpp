#include "client_monitor/qt/about_dlg.h"

#include "client_monitor/qt/avclnt_commands.h"
#include "client_monitor/qt/avclnt_icon.h"
#include "desktop/qt/ui_text.h"

namespace av::avclnt {

QString CAboutDlg::VersionText() {
    return text(avclnt_ui::kAboutVersionPrefix) + text(AVCLNT_VERSION);
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : AboutBox(AvclntIcon(),
               {text(avclnt_ui::kAboutCaption), VersionText(), text(avclnt_ui::kAboutCredit)},
               parent) {}

} // namespace av::avclnt

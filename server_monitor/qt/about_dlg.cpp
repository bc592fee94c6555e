#include "server_monitor/qt/about_dlg.h"

#include "desktop/qt/ui_text.h"
#include "server_monitor/qt/avmoni_commands.h"
#include "server_monitor/qt/avmoni_icon.h"

namespace av {

QString CAboutDlg::VersionText() {
    return text(avmoni_ui::kAboutVersionPrefix) + text(AVMONI_VERSION);
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : AboutBox(AvmoniIcon(), {text(avmoni_ui::kAboutCaption), VersionText(), text(kCreditText)},
               parent) {}

} // namespace av

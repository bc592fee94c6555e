#include "server_monitor/supervision/qt/server_commands.h"

#include "server_monitor/supervision/adapter/server_supervision.h"
#include "server_monitor/supervision/core/server_control.h"
#include "server_monitor/qt/avmoni_commands.h"
#include "server_monitor/qt/avmoni_dlg.h"
#include "server_monitor/supervision/qt/findwindow_dlg.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

namespace av {

namespace {

QAction* command(QObject* parent, const char* label, int id) {
    auto* action = new QAction(QString::fromUtf8(label), parent);
    action->setData(id);
    return action;
}

} // namespace

ServerCommands::ServerCommands(CAvmoniDlg& window, ServerSupervision& supervision)
    : QObject(&window), window_(window), supervision_(supervision) {
    launch_ = command(this, kTextLaunchServer, avmoni_ui::kCmdLaunchServer);
    terminate_ = command(this, kTextTerminateServer, avmoni_ui::kCmdTerminateServer);
    findWindow_ = command(this, kTextFindServerWindow, avmoni_ui::kCmdFindServerWindow);
    window.FileMenu().insertAction(&window.OpenLogFolderAction(), launch_);
    window.FileMenu().insertAction(&window.OpenLogFolderAction(), terminate_);
    window.SettingsMenu().addAction(findWindow_);

    launch_->setEnabled(supervision.launchEnabled());
    connect(&supervision, &ServerSupervision::launchEnabledChanged, launch_, &QAction::setEnabled);
    connect(launch_, &QAction::triggered, this, &ServerCommands::OnLaunch);
    connect(terminate_, &QAction::triggered, this, &ServerCommands::OnTerminate);
    connect(findWindow_, &QAction::triggered, this, &ServerCommands::OnFindWindow);
}

void ServerCommands::OnLaunch() {
    supervision_.launch();
}

void ServerCommands::OnTerminate() {
    supervision_.terminate();
}

void ServerCommands::OnFindWindow() {
    if (supervision_.control().underControl()) {
        ShowAlreadyControlling();
        return;
    }
    if (const std::optional<WindowId> window = RunFindDialog())
        supervision_.takeControl(*window);
}

void ServerCommands::ShowAlreadyControlling() {
    QMessageBox::information(
        &window_, QString::fromUtf8(avmoni_ui::kProgramName),
        QString::fromUtf8(kAlreadyControllingMessage.data(),
                          static_cast<qsizetype>(kAlreadyControllingMessage.size())));
}

std::optional<WindowId> ServerCommands::RunFindDialog() {
    CFindwindowDlg dialog([this] { return supervision_.findRunningServer(); }, &window_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Found();
}

} // namespace av

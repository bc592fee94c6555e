/*
 * Puts three actions into the window's menus and passes their clicks on to the
 * ServerCommandTarget. Launch and terminate go straight through; the window search first asks
 * whether a server is under control, then runs a modal dialog and hands over the window it gives.
 * The launch action's enabled state follows the target through a callback, so this class keeps no
 * record of the server's state.
 */
#include "server_monitor/supervision/qt/server_commands.h"

#include "server_monitor/supervision/adapter/server_supervision.h"
#include "server_monitor/supervision/core/server_control.h"
#include "server_monitor/supervision/qt/findwindow_dlg.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

namespace av {

namespace {

// The number is kept only as the action's data; clicks reach their handlers through the
// connections made in the constructor.
QAction* command(QObject* parent, const char* label, int id) {
    auto* action = new QAction(QString::fromUtf8(label), parent);
    action->setData(id);
    return action;
}

} // namespace

ServerCommands::ServerCommands(const ServerCommandMenus& menus, ServerCommandTarget& server)
    : QObject(&menus.window), window_(menus.window), server_(server) {
    launch_ = command(this, kTextLaunchServer, avmoni_ui::kCmdLaunchServer);
    terminate_ = command(this, kTextTerminateServer, avmoni_ui::kCmdTerminateServer);
    findWindow_ = command(this, kTextFindServerWindow, avmoni_ui::kCmdFindServerWindow);
    // Both are inserted before the same action, so the order of these calls is the order in the
    // menu: launch, then terminate.
    menus.fileMenu.insertAction(&menus.openLogFolder, launch_);
    menus.fileMenu.insertAction(&menus.openLogFolder, terminate_);
    menus.settingsMenu.addAction(findWindow_);

    // Sets the starting state; the callback registered next follows later changes.
    launch_->setEnabled(server.launchEnabled());
    server.watchLaunchEnabled(launch_, [this](bool enabled) { launch_->setEnabled(enabled); });
    connect(launch_, &QAction::triggered, this, &ServerCommands::OnLaunch);
    connect(terminate_, &QAction::triggered, this, &ServerCommands::OnTerminate);
    connect(findWindow_, &QAction::triggered, this, &ServerCommands::OnFindWindow);
}

void ServerCommands::OnLaunch() {
    server_.launch();
}

void ServerCommands::OnTerminate() {
    server_.terminate();
}

void ServerCommands::OnFindWindow() {
    if (server_.underControl()) {
        ShowAlreadyControlling();
        return;
    }
    if (const std::optional<WindowId> window = RunFindDialog())
        server_.takeControl(*window);
}

void ServerCommands::ShowAlreadyControlling() {
    QMessageBox::information(
        &window_, QString::fromUtf8(avmoni_ui::kProgramName),
        QString::fromUtf8(kAlreadyControllingMessage.data(),
                          static_cast<qsizetype>(kAlreadyControllingMessage.size())));
}

// exec() returns only when the dialog has closed, so the dialog can live on the stack. Cancelling
// gives nothing even when a search had found a window.
std::optional<WindowId> ServerCommands::RunFindDialog() {
    CFindwindowDlg dialog([this] { return server_.findRunningServer(); }, &window_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Found();
}

} // namespace av

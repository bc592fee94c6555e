/*
 * Ties the frame's two game start actions and its command line signal to the application object.
 * The constructor finds each action by number, so the frame's menus must already be built. The
 * handlers pass on the dialog's selection, nothing, or the argument strings.
 */
#include "client_monitor/qt/game_start_commands.h"

#include "client_monitor/app/cavclntapp.h"
#include "client_monitor/game_launch/qt/server_select_dlg.h"
#include "client_monitor/qt/avclnt_commands.h"
#include "client_monitor/qt/main_frame.h"

#include <QAction>

#include <string>
#include <vector>

namespace av {

GameStartCommands::GameStartCommands(CMainFrame& frame, CAvclntApp& app)
    : QObject(&frame), frame_(frame), app_(app) {
    const std::pair<int, void (GameStartCommands::*)()> commands[] = {
        {avclnt_ui::kCmdConnect, &GameStartCommands::OnConnect},
        {avclnt_ui::kCmdQuickConnect, &GameStartCommands::OnQuickConnect}};
    for (const auto& [command, handler] : commands) {
        // Command() gives nullptr for a number without an action; such an entry is passed over.
        if (QAction* action = frame_.Command(command)) {
            action->setEnabled(true);
            connect(action, &QAction::triggered, this, handler);
        }
    }
    connect(&frame_, &CMainFrame::commandLineStartRequested, this,
            &GameStartCommands::OnCommandLine);
}

void GameStartCommands::OnConnect() {
    const avclnt::Settings& s = app_.settings();
    avclnt::CConnectDlg dialog(app_.settingsSection(avclnt::server::kSection),
                               QString::fromLocal8Bit(s.baseDir), QString::fromLocal8Bit(s.baseExe),
                               &frame_);
    // Anything but acceptance leaves without a start.
    if (dialog.exec() != QDialog::Accepted)
        return;
    app_.connectTo(dialog.Selection());
}

void GameStartCommands::OnQuickConnect() {
    app_.quickConnect();
}

void GameStartCommands::OnCommandLine(const QStringList& arguments) {
    std::vector<std::string> words;
    // Undoes the fromLocal8Bit of CMainFrame::RequestCommandLineStart: the application gets its
    // words in the local 8-bit encoding again.
    for (const QString& a : arguments)
        words.push_back(a.toLocal8Bit().toStdString());
    app_.quickConnectWithArguments(words);
}

} // namespace av

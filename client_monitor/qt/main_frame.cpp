/*
 * Keeps the main window in step with the application object: menu actions call into it, and its
 * signals come back to open, caption and close connection windows, play sounds and feed the chat
 * window. children_ maps each view id to its subwindow and decides which windows count as open;
 * caption and window menu are recomputed from it and from the active view rather than patched.
 * Closing the window only emits a signal. The teardown proper is in the destructor, which needs
 * the application object still alive and sets closing_ to silence the update methods.
 */
#include "client_monitor/qt/main_frame.h"

#include "chat/core/log_folder.h"
#include "chat/qt/chat_dlg.h"
#include "client_monitor/app/cavclntapp.h"
#include "client_monitor/qt/about_dlg.h"
#include "client_monitor/qt/avclnt_commands.h"
#include "client_monitor/qt/avclnt_icon.h"
#include "client_monitor/qt/avclnt_view.h"
#include "client_monitor/qt/child_frame.h"
#include "client_monitor/settings/core/avclnt_sheet_values.h"
#include "client_monitor/settings/qt/config_sheet.h"
#include "client_monitor/sounds/qt/sound_player.h"
#include "common/game_text.h"
#include "desktop/qt/ui_text.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include <system_error>

namespace av {

namespace {

// The switches that updateWindowMenu() enables and ticks. Each number must also be in
// buildMenus(), since the result of Command() is used there without a null check, and in
// settingOf() of the view, or toggling it does nothing.
constexpr int kViewCommands[] = {avclnt_ui::kCmdDisplaySelf, avclnt_ui::kCmdSortIcon,
                                 avclnt_ui::kCmdLoginSound, avclnt_ui::kCmdShowMaxGravity};

} // namespace

CMainFrame::CMainFrame(CAvclntApp& app, const Clock& clock, SoundPlayer& sounds,
                       FrameDesktop desktop, QWidget* parent)
    : QMainWindow(parent), app_(app), clock_(clock), sounds_(sounds),
      trayAvailable_(desktop.trayAvailable) {
    setWindowTitle(text(avclnt_ui::kProgramName));
    setWindowIcon(AvclntIcon());

    // Made before buildMenus(), which ends in updateWindowMenu() and so asks ActiveView() for the
    // area's current subwindow.
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] {
        updateCaption();
        updateWindowMenu();
    });
    buildMenus();
    updateMonitorCommands();

    // The signals that hand out a view or a text are connected directly: what they hand out
    // is valid during the call only.
    connect(&app_, &CAvclntApp::settingsLoaded, this, &CMainFrame::takePlacement);
    connect(&app_, &CAvclntApp::showing, this, [this] { show(); });
    connect(&app_, &CAvclntApp::chatWindowWanted, this, &CMainFrame::ShowChatWindow);
    connect(&app_, &CAvclntApp::topMostChanged, this, &CMainFrame::SetTopMost);
    connect(&app_, &CAvclntApp::monitoringChanged, this, &CMainFrame::monitoringChanged);
    connect(&app_, &CAvclntApp::windowOpened, this, &CMainFrame::windowOpened,
            Qt::DirectConnection);
    connect(&app_, &CAvclntApp::windowCaptionChanged, this, &CMainFrame::windowCaptionChanged,
            Qt::DirectConnection);
    connect(&app_, &CAvclntApp::windowClosing, this, &CMainFrame::windowClosing,
            Qt::DirectConnection);
    connect(
        &app_, &CAvclntApp::soundWanted, this,
        [this](std::string_view file) { sounds_.play(file); }, Qt::DirectConnection);
    // A line that arrives while there is no chat window is dropped here; the frame keeps no
    // backlog.
    connect(
        &app_, &CAvclntApp::chatWindowLine, this,
        [this](std::string_view line) {
            if (chat_)
                chat_->AddGameLine(line);
        },
        Qt::DirectConnection);
    // With no window there is nothing to tell: ShowChatWindow() reads the chatLog setting when it
    // creates one.
    connect(&app_, &CAvclntApp::chatLogChanged, this, [this](bool on) {
        if (chat_)
            chat_->SetChatLog(on);
    });
}

void CMainFrame::takePlacement() {
    const avclnt::WindowPlacement& place = app_.settings().mainWindow;
    move(place.left, place.top);
    resize(place.width, place.height);
    // The tray is decided once, at the start.
    if (app_.settings().trayMinimize && trayAvailable_ && !tray_) {
        tray_ = new QSystemTrayIcon(AvclntIcon(), this);
        tray_->setToolTip(windowTitle());
        connect(tray_, &QSystemTrayIcon::activated, this, &CMainFrame::onTrayActivated);
        tray_->show();
    }
}

CMainFrame::~CMainFrame() {
    // Set first, because the steps below can still cause window events, and the caption, menu and
    // tray methods return early once it is true.
    closing_ = true;
    // Nothing the application says from now on reaches the frame.
    disconnect(&app_, nullptr, this, nullptr);
    if (tray_)
        tray_->hide();
    // The same measures that takePlacement() hands to move() and resize(): the position includes
    // the window's border, the width and height do not.
    app_.mainWindowClosed({pos().x(), pos().y(), width(), height()});
    app_.stopMonitoring();
    destroyChatWindow();
    // The connection windows go now, while the frame is whole; each view writes the list
    // layout as it goes.
    disconnect(mdi_, nullptr, this, nullptr);
    // Detaching stops each view's refresh timer and drops its pointer to the ConnectionView before
    // any widget is deleted. The entry may be null if Qt has already deleted the subwindow.
    for (const auto& [id, child] : children_) {
        if (child)
            child->View().Detach();
    }
    children_.clear();
    // Deletes the remaining subwindows with their views here. Left to the base class destructor,
    // they would go only after the frame's own members had been destroyed.
    delete mdi_;
    mdi_ = nullptr;
}

QAction* CMainFrame::addCommand(QMenu* menu, const char* label, int command) {
    QAction* action = menu->addAction(text(label));
    action->setData(command);
    // Registers the action under its number for Command(), through which the game start and the
    // update methods reach it.
    commands_[command] = action;
    return action;
}

void CMainFrame::buildMenus() {
    using namespace avclnt_ui;
    QMenuBar* bar = menuBar();

    fileMenu_ = bar->addMenu(text(kMenuFile));
    // The game start's commands, enabled by the game start when it takes them over.
    addCommand(fileMenu_, kTextConnect, kCmdConnect)->setEnabled(false);
    addCommand(fileMenu_, kTextQuickConnect, kCmdQuickConnect)->setEnabled(false);
    fileMenu_->addSeparator();
    connect(addCommand(fileMenu_, kTextMonitorStart, kCmdMonitorStart), &QAction::triggered, this,
            &CMainFrame::StartMonitoring);
    connect(addCommand(fileMenu_, kTextMonitorStop, kCmdMonitorStop), &QAction::triggered, this,
            &CMainFrame::StopMonitoring);
    fileMenu_->addSeparator();
    connect(addCommand(fileMenu_, kTextExit, kCmdExit), &QAction::triggered, this,
            &CMainFrame::Exit);

    toolsMenu_ = bar->addMenu(text(kMenuTools));
    connect(addCommand(toolsMenu_, kTextChatLog, kCmdChatLog), &QAction::triggered, this,
            &CMainFrame::ShowChatWindow);
    connect(addCommand(toolsMenu_, kTextSettings, kCmdSettings), &QAction::triggered, this,
            &CMainFrame::OpenSettingsSheet);

    windowMenu_ = bar->addMenu(text(kMenuWindow));
    const std::pair<const char*, int> viewItems[] = {{kTextDisplaySelf, kCmdDisplaySelf},
                                                     {kTextSortIcon, kCmdSortIcon},
                                                     {kTextLoginSound, kCmdLoginSound},
                                                     {kTextShowMaxGravity, kCmdShowMaxGravity}};
    for (const auto& [label, command] : viewItems) {
        QAction* action = addCommand(windowMenu_, label, command);
        action->setCheckable(true);
        // Uses triggered, which setChecked() does not emit, so the ticks set by updateWindowMenu()
        // never toggle a setting. A click flips the tick by itself; the update afterwards sets it
        // to what the view really holds, and clears it if there is no active view.
        connect(action, &QAction::triggered, this, [this, command = command] {
            if (CAvclntView* view = ActiveView())
                view->Toggle(command);
            updateWindowMenu();
        });
    }
    windowMenu_->addSeparator();
    connect(windowMenu_, &QMenu::aboutToShow, this, &CMainFrame::updateWindowMenu);

    helpMenu_ = bar->addMenu(text(kMenuHelp));
    connect(addCommand(helpMenu_, kTextHelpTopics, kCmdHelpTopics), &QAction::triggered, this,
            &CMainFrame::ShowHelpTopics);
    helpMenu_->addSeparator();
    connect(addCommand(helpMenu_, kTextAbout, kCmdAbout), &QAction::triggered, this,
            &CMainFrame::ShowAbout);

    updateWindowMenu();
}

// Returns nullptr for an unregistered number. Callers that skip the check rely on buildMenus()
// having added theirs.
QAction* CMainFrame::Command(int command) const {
    const auto it = commands_.find(command);
    return it == commands_.end() ? nullptr : it->second;
}

// ---- start-up ----

void CMainFrame::RequestCommandLineStart(const std::vector<std::string>& arguments) {
    // Without arguments no signal goes out, so a plain start of the program does not start the
    // game.
    if (arguments.empty())
        return;
    QStringList list;
    for (const std::string& a : arguments)
        list << QString::fromLocal8Bit(a);
    emit commandLineStartRequested(list);
}

// ---- commands ----

void CMainFrame::StartMonitoring() {
    // A failure is written to the error log by the application; the command stays offered.
    if (!app_.monitoring())
        app_.startMonitoring();
    // Asks the application again instead of assuming success: after a failed start monitoring() is
    // still false and the start command stays enabled.
    updateMonitorCommands();
}

void CMainFrame::StopMonitoring() {
    app_.stopMonitoring();
    updateMonitorCommands();
}

// The argument is ignored; updateMonitorCommands() reads the state from the application, so the
// start and stop commands are always opposites.
void CMainFrame::monitoringChanged(bool) {
    if (!closing_)
        updateMonitorCommands();
}

void CMainFrame::OpenSettingsSheet() {
    // A local that lives until the sheet is done, as the context is filled from it and used by the
    // sheet throughout exec().
    const std::vector<std::uint32_t> addresses = app_.interfaceAddresses();
    ConfigSheetContext context;
    context.interfaceAddresses = addresses;
    context.sounds = &sounds_;
    context.gameBrowseFolder = QString::fromStdString(avclnt::gameBrowseFolder(app_.homeFolder()));
    CConfigSheet sheet(app_.sheetValues(), context, this);
    if (sheet.exec() != QDialog::Accepted)
        return;
    app_.applySheet(sheet.Values());
}

void CMainFrame::updateMonitorCommands() {
    Command(avclnt_ui::kCmdMonitorStart)->setEnabled(!app_.monitoring());
    Command(avclnt_ui::kCmdMonitorStop)->setEnabled(app_.monitoring());
}

void CMainFrame::ShowChatWindow() {
    // While chat_ is set the same window is brought forward again, with its contents and place as
    // they are; the saved placement is applied only to a new one.
    if (chat_) {
        chat_->show();
        chat_->raise();
        chat_->activateWindow();
        return;
    }
    // A failure does not stop the window from opening: the user is warned, and the dialog is told
    // through logFolderReady.
    const bool logFolderReady = app_.makeLogFolder();
    if (!logFolderReady) {
        QMessageBox::warning(
            this, text(avclnt_ui::kProgramName),
            QString::fromUtf8(kLogFolderErrorMessage.data(),
                              static_cast<qsizetype>(kLogFolderErrorMessage.size())));
    }
    chat_ = new CChatDlg(app_.workingFolder(), clock_, logFolderReady, this);
    chat_->SetChatLog(app_.settings().chatLog);
    const avclnt::WindowPlacement& place = app_.settings().chatWindow;
    chat_->move(place.left, place.top);
    chat_->resize(place.width, place.height);
    app_.chatWindowOpened();
    chat_->show();
}

void CMainFrame::destroyChatWindow() {
    if (!chat_)
        return;
    // The placement is read and reported before the delete, while the window still has one.
    app_.chatWindowClosed({chat_->pos().x(), chat_->pos().y(), chat_->width(), chat_->height()});
    delete chat_;
    chat_ = nullptr;
}

// The installed README lies at the same place relative to the program under any prefix (the
// package's /usr, or wherever `cmake --install` was pointed).
static std::filesystem::path InstalledHelpFile() {
    const std::filesystem::path programFolder(QCoreApplication::applicationDirPath().toStdString());
    // lexically_normal() folds ".." in the text of the path without looking at the disk: /usr/bin
    // joined with ../share/README would give /usr/share/README.
    return (programFolder / AVCLNT_README_FROM_PROGRAM).lexically_normal();
}

std::filesystem::path CMainFrame::HelpFile() {
    // With an error code is_regular_file() reports trouble as false instead of throwing, so a
    // missing or unreachable first candidate just leads on to the second. An empty path means
    // neither was found.
    std::error_code ec;
    for (const std::filesystem::path& path :
         {InstalledHelpFile(), std::filesystem::path(AVCLNT_README_SOURCE)}) {
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return {};
}

void CMainFrame::ShowHelpTopics() {
    const std::filesystem::path file = HelpFile();
    if (!file.empty() &&
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string()))))
        return;
    // Reached when no file was found or the desktop refused to open it. The message names the file
    // that was tried, or else the installed place where it was expected.
    QMessageBox::warning(
        this, text(avclnt_ui::kProgramName),
        text(avclnt_ui::kHelpMissing) + QStringLiteral("\n") +
            QString::fromStdString((file.empty() ? InstalledHelpFile() : file).string()));
}

void CMainFrame::ShowAbout() {
    avclnt::CAboutDlg about(this);
    about.exec();
}

void CMainFrame::Exit() {
    // Goes through closeEvent(), so the menu, a stop signal and the timed exit all end the program
    // the same way as the window's close button.
    close();
}

void CMainFrame::SetTopMost(bool on) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing the flags of a shown window unmaps it; it comes back at once, now kept above
    // other windows by the window manager (or no longer).
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

// ---- connection windows ----

void CMainFrame::windowOpened(const ConnectionView& view) {
    auto* list =
        new CAvclntView(view, app_, app_.settingsSection(avclnt::dialog_data::kSection), clock_);
    auto* child = new CChildFrame(list);
    // Entered before the subwindow is shown, because showing activates it and ActiveView() accepts
    // only a frame that children_ lists under its id.
    children_[view.id()] = child;
    connect(child, &CChildFrame::closing, this,
            [this](ViewId id) { app_.closeConnectionWindow(id); });
    mdi_->addSubWindow(child);
    child->showMaximized();
    updateWindowMenu();
}

void CMainFrame::windowCaptionChanged(const ConnectionView& view) {
    if (CChildFrame* child = ChildFrameOf(view.id()))
        child->SetCaption(view.caption());
    updateCaption();
}

void CMainFrame::windowClosing(const ConnectionView& view) {
    const auto it = children_.find(view.id());
    if (it == children_.end())
        return;
    // Copied out because the erase destroys the map's own pointer. Erasing before close() means
    // that a second call for the same id finds nothing and returns, and that the updates below no
    // longer count this window.
    const QPointer<CChildFrame> child = it->second;
    children_.erase(it);
    if (child) {
        child->View().Detach();
        // The connection ended (FIN or RST), possibly in the middle of a delivery: the frame
        // is closed and deleted once control is back in the event loop.
        if (!child->IsClosing())
            child->close();
    }
    updateCaption();
    updateWindowMenu();
}

std::vector<CChildFrame*> CMainFrame::ChildFrames() const {
    std::vector<CChildFrame*> frames;
    for (const auto& [id, child] : children_) {
        if (child)
            frames.push_back(child);
    }
    return frames;
}

CChildFrame* CMainFrame::ChildFrameOf(ViewId id) const {
    const auto it = children_.find(id);
    // Null for an unknown id and also for a subwindow Qt has already deleted, since the QPointer
    // clears itself.
    return it == children_.end() ? nullptr : it->second.data();
}

CAvclntView* CMainFrame::ActiveView() const {
    if (!mdi_)
        return nullptr;
    // The current subwindow, unlike the active one, remains set while another window has the
    // focus. A frame that is closing or no longer listed in children_ is refused, so callers never
    // get a view on its way out.
    auto* child = qobject_cast<CChildFrame*>(mdi_->currentSubWindow());
    if (!child || child->IsClosing() || ChildFrameOf(child->Id()) != child)
        return nullptr;
    return &child->View();
}

// ---- caption, menus ----

void CMainFrame::updateCaption() {
    if (closing_)
        return;
    QString caption = text(avclnt_ui::kProgramName);
    // With an active view titled "X" the caption becomes "Avclnt - X"; without one it is the
    // program name alone.
    if (const CAvclntView* active = ActiveView()) {
        if (const ConnectionView* view = active->View())
            caption += text(avclnt_ui::kCaptionSeparator) +
                       QString::fromStdString(gameText(view->title()));
    }
    // A maximised connection window adds its own caption in brackets, as the platform's
    // multiple-document frames do.
    setWindowTitle(caption);
    // The tray cannot tell when the pointer rests on it, so the tip follows the caption.
    if (tray_)
        tray_->setToolTip(windowTitle().left(kTipLength));
}

void CMainFrame::updateWindowMenu() {
    if (closing_)
        return;
    // Menu 129 (with the view menu) while a connection window is open, else menu 128.
    windowMenu_->menuAction()->setVisible(!children_.empty());
    CAvclntView* active = ActiveView();
    for (int command : kViewCommands) {
        QAction* action = Command(command);
        action->setEnabled(active != nullptr);
        action->setChecked(active && active->IsChecked(command));
    }
    // The list of open windows after the separator, as the frame's window menu has it.
    for (QAction* item : windowItems_) {
        windowMenu_->removeAction(item);
        item->deleteLater(); // it may be the one being triggered
    }
    windowItems_.clear();
    int n = 0;
    for (CChildFrame* child : ChildFrames()) {
        if (child->IsClosing())
            continue;
        // Counted after the skip, so the numbers shown have no gaps.
        ++n;
        // The number becomes the mnemonic, and an ampersand in the title is doubled to show as
        // itself: the first window, "A&B", gives "&1 A&&B". The title is filled in last, so a "%1"
        // inside it stays as it is.
        QAction* item = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(n).arg(
            child->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&"))));
        windowItems_.push_back(item);
        item->setCheckable(true);
        item->setChecked(active == &child->View());
        // The item can outlast its window until the next rebuild; the guarded pointer is then null
        // and the click does nothing.
        const QPointer<CChildFrame> target = child;
        connect(item, &QAction::triggered, this, [this, target] {
            if (target)
                mdi_->setActiveSubWindow(target);
        });
    }
}

// ---- tray, minimise, close ----

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_ && !closing_) {
        // Hiding from inside the state change confuses some window managers; do it next.
        QTimer::singleShot(0, this, &CMainFrame::hideToTray);
    }
}

void CMainFrame::hideToTray() {
    // Checked again because the window may have been restored, or its teardown begun, since the
    // timer was set.
    if (!isMinimized() || closing_)
        return;
    // Clears the minimised state before hiding, so the window does not come back minimised. The
    // state change this causes is not taken for another minimise, as isMinimized() is false by
    // then.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
}

void CMainFrame::onTrayActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Context:
        activateWindow();
        fileMenu_->popup(QCursor::pos());
        break;
    // A double click switches between hidden and shown. Single and middle clicks fall to the
    // default and do nothing.
    case QSystemTrayIcon::DoubleClick:
        if (isVisible()) {
            hide();
        } else {
            showNormal();
            raise();
            activateWindow();
        }
        break;
    default:
        break;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // A refused close must not end the program. An accepted one only hides the frame;
    // runAvclntWindow quits the event loop on this signal and destroys the frame afterwards.
    if (event->isAccepted())
        emit closed();
}

} // namespace av

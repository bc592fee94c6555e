#include "server_monitor/qt/avmoni_dlg.h"

#include "chat/qt/chat_dlg.h"
#include "chat/qt/open_log_folder.h"
#include "common/game_text.h"
#include "desktop/qt/ui_text.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/denylist/qt/deny_host_command.h"
#include "server_monitor/history/qt/history_page.h"
#include "server_monitor/qt/about_dlg.h"
#include "server_monitor/qt/avmoni_chat_tab.h"
#include "server_monitor/qt/avmoni_commands.h"
#include "server_monitor/qt/avmoni_icon.h"
#include "server_monitor/qt/avmoni_sheet.h"
#include "server_monitor/traffic/core/list_layouts.h"
#include "server_monitor/traffic/qt/connect_dlg.h"
#include "server_monitor/traffic/qt/monitor_dlg.h"
#include "server_monitor/traffic/qt/page_list.h"

#include <QAction>
#include <QActionEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <string_view>

namespace av {

namespace {

QAction* addCommand(QMenu* menu, const char* label, int command) {
    QAction* action = menu->addAction(text(label));
    action->setData(command);
    return action;
}

} // namespace

CAvmoniDlg::CAvmoniDlg(CAvmoniApp& app, const Clock& clock, QWidget* parent)
    : QDialog(parent), app_(app) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(text(avmoni_ui::kCaption));
    setWindowIcon(AvmoniIcon());

    buildMenus();

    tabs_ = new QTabWidget(this);
    connectPage_ = new CConnectDlg(
        app_.table(), [this](std::size_t entry) { app_.clearConnection(entry); }, clock,
        app_.listLayoutSection(avmoni::list_layout::kConnectListSection));
    monitorPage_ = new CMonitorDlg(app_.monitorLog(),
                                   app_.listLayoutSection(avmoni::list_layout::kLogListSection));
    chatTab_ = new CAvmoniChatTab(app_);
    chatPage_ = &chatTab_->ChatPage();
    historyPage_ = new CHistoryPage(app_.history() ? app_.history()->file() : std::filesystem::path(),
                                    clock);
    const BanHost ban = [this](std::string_view address, std::string_view comment) {
        return app_.banHost(address, comment);
    };
    AddDenyHostCommand(*connectPage_, ban);
    AddDenyHostCommand(*monitorPage_, app_.monitorLog(), ban);
    const TimedBanHost timedBan = [this](std::string_view address, std::string_view comment,
                                         std::int64_t seconds) {
        return app_.banHost(address, comment, seconds);
    };
    AddTimedDenyHostCommands(*connectPage_, timedBan, app_.timedBansAvailable());
    AddTimedDenyHostCommands(*monitorPage_, app_.monitorLog(), timedBan,
                             app_.timedBansAvailable());
    historyPage_->SetBanActions(
        {[this](std::string_view address, std::string_view comment,
                std::optional<std::int64_t> seconds) {
             return app_.banHost(address, comment, seconds);
         },
         [this](std::string_view address, std::string_view mask) {
             return app_.unbanEntry(address, mask);
         },
         app_.timedBansAvailable(),
         [this](std::string_view name) { return app_.watchUser(name); }});
    tabs_->addTab(connectPage_, text(avmoni_ui::kTabConnect));
    tabs_->addTab(monitorPage_, text(avmoni_ui::kTabLog));
    tabs_->addTab(chatTab_, text(avmoni_ui::kTabChat));
    tabs_->addTab(historyPage_, text(avmoni_ui::kTabHistory));
    connect(tabs_, &QTabWidget::currentChanged, this, &CAvmoniDlg::ShowTab);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(tabs_);

    const avmoni::MainDialogSettings& placement = app_.dialogSettings();
    move(placement.left, placement.top);
    resize(placement.width, placement.height);

    tray_ = new QSystemTrayIcon(AvmoniIcon(), this);
    connect(tray_, &QSystemTrayIcon::activated, this, &CAvmoniDlg::onTrayActivated);

    connect(&app_, &CAvmoniApp::statusChanged, this, &CAvmoniDlg::onStatus);
    connect(&app_, &CAvmoniApp::userEvent, this, &CAvmoniDlg::onUserEvent);
    connect(&app_, &CAvmoniApp::chatLine, this, &CAvmoniDlg::onChatLine);

    ShowTab(kTabConnect);
}

CAvmoniDlg::~CAvmoniDlg() {
    closing_ = true;
    tray_->hide();
    app_.saveWindowPlacement(pos().x(), pos().y(), width(), height());
    app_.stopCapture();
    disconnect(&app_, nullptr, this, nullptr);
    // Removing a page moves the tab selection; nothing must follow it to a page that is going.
    disconnect(tabs_, nullptr, this, nullptr);
    // Each list writes its layout as it goes.
    delete monitorPage_;
    delete connectPage_;
    delete chatTab_;
    delete historyPage_;
}

void CAvmoniDlg::buildMenus() {
    menuBar_ = new QMenuBar(this);
    fileMenu_ = menuBar_->addMenu(text(avmoni_ui::kMenuFile));
    openLogFolderAction_ =
        addCommand(fileMenu_, avmoni_ui::kTextOpenLogFolder, avmoni_ui::kCmdOpenLogFolder);
    connect(openLogFolderAction_, &QAction::triggered, this,
            [this] { OpenLogFolder(app_.workingFolder()); });
    fileMenu_->addSeparator();
    QAction* exit = addCommand(fileMenu_, avmoni_ui::kTextExit, avmoni_ui::kCmdExit);
    connect(exit, &QAction::triggered, this, &CAvmoniDlg::Exit);

    settingsMenu_ = menuBar_->addMenu(text(avmoni_ui::kMenuSettings));
    settingsMenu_->menuAction()->setVisible(false);
    settingsMenu_->installEventFilter(this);
    settingsSheetAction_ =
        addCommand(settingsMenu_, avmoni_ui::kTextSettingsSheet, avmoni_ui::kCmdSettingsSheet);
    connect(settingsSheetAction_, &QAction::triggered, this, &CAvmoniDlg::OpenSettingsSheet);

    helpMenu_ = menuBar_->addMenu(text(avmoni_ui::kMenuHelp));
    addCommand(helpMenu_, avmoni_ui::kTextHelp, avmoni_ui::kCmdHelp);
    QAction* about = addCommand(helpMenu_, avmoni_ui::kTextAbout, avmoni_ui::kCmdAbout);
    connect(about, &QAction::triggered, this, &CAvmoniDlg::ShowAbout);

    systemMenu_ = new QMenu(this);
    QAction* systemAbout =
        addCommand(systemMenu_, avmoni_ui::kTextAboutSystemMenu, avmoni_ui::kCmdAboutSystemMenu);
    connect(systemAbout, &QAction::triggered, this, &CAvmoniDlg::ShowAbout);
    menuBar_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(menuBar_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { systemMenu_->popup(menuBar_->mapToGlobal(pos)); });
}

bool CAvmoniDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == settingsMenu_ &&
        (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)) {
        const QAction* changed = static_cast<QActionEvent*>(event)->action();
        bool any = false;
        for (const QAction* action : settingsMenu_->actions())
            any = any || (action != changed || event->type() == QEvent::ActionAdded);
        settingsMenu_->menuAction()->setVisible(any);
    }
    return QDialog::eventFilter(watched, event);
}

void CAvmoniDlg::StartCapture() {
    if (!app_.capturing())
        app_.startCapture();
}

void CAvmoniDlg::Exit() {
    closing_ = true;
    tray_->hide();
    done(0);
}

void CAvmoniDlg::ShowAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CAvmoniDlg::OpenSettingsSheet() {
    const std::vector<std::uint32_t> addresses = app_.interfaceAddresses();
    CAvmoniSheet sheet(app_.sheetValues(), addresses, this);
    if (sheet.exec() != QDialog::Accepted)
        return;
    app_.applySheet(sheet.Values()); // the log page reads its settings from the app's log
}

void CAvmoniDlg::ShowTab(int tab) {
    if (tab < kTabConnect || tab > kTabChat)
        return;
    if (tabs_->currentIndex() != tab)
        tabs_->setCurrentIndex(tab); // comes back here through currentChanged
    if (tab == kTabConnect)
        connectPage_->List().setFocus();
    else if (tab == kTabLog)
        monitorPage_->List().setFocus();
}

int CAvmoniDlg::CurrentTab() const {
    return tabs_->currentIndex();
}

avmoni::MainDialogSettings CAvmoniDlg::DialogSettings() const {
    avmoni::MainDialogSettings s = app_.dialogSettings();
    s.left = pos().x();
    s.top = pos().y();
    s.width = width();
    s.height = height();
    return s;
}

void CAvmoniDlg::onStatus(const QString& status) {
    if (titlePrefix_.isEmpty())
        titlePrefix_ = windowTitle();
    statusText_ = status;
    // The status keeps its form; a crash loop that stopped the restarts is said after it in
    // the caption and first in the tray's tip, where the length limit cannot cut it off.
    const QString held = restartsHeldNote();
    setWindowTitle(titlePrefix_ + QStringLiteral("  ") + statusText_ +
                   (held.isEmpty() ? QString() : QStringLiteral("  ") + held));
    // The tray cannot tell when the pointer rests on it, so its tip follows every tick.
    if (tray_->isVisible())
        setStatusTrayTip();
}

QString CAvmoniDlg::restartsHeldNote() const {
    return app_.restartsHeld() ? text(avmoni_ui::kRestartsHeldNote) : QString();
}

void CAvmoniDlg::setStatusTrayTip() {
    const QString held = restartsHeldNote();
    setTrayTip(held.isEmpty() ? statusText_ : held + QStringLiteral("\n") + statusText_);
}

void CAvmoniDlg::onUserEvent(const EventRow& row) {
    monitorPage_->AddRow(row);
}

void CAvmoniDlg::onChatLine(const QByteArray& line) {
    const std::string shown =
        gameText(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
    chatPage_->AddLine(QString::fromStdString(shown));
}

void CAvmoniDlg::keyPressEvent(QKeyEvent* event) {
    // A focused control that wanted Enter or Escape has had them first.
    if (!swallowDialogKeys(event))
        QDialog::keyPressEvent(event);
}

bool CAvmoniDlg::TrayAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CAvmoniDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !closing_ &&
        TrayAvailable()) {
        // Hiding from inside the state change confuses some window managers; do it next.
        QTimer::singleShot(0, this, &CAvmoniDlg::hideToTray);
    }
}

void CAvmoniDlg::hideToTray() {
    if (!isMinimized() || closing_)
        return;
    setTrayTip(text(avmoni_ui::kProgramName));
    tray_->show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
}

void CAvmoniDlg::restoreFromTray() {
    tray_->hide();
    showNormal();
    raise();
    activateWindow();
}

void CAvmoniDlg::onTrayActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        restoreFromTray();
        break;
    case QSystemTrayIcon::Context:
        activateWindow();
        fileMenu_->popup(QCursor::pos());
        setStatusTrayTip();
        break;
    default:
        break;
    }
}

void CAvmoniDlg::setTrayTip(const QString& tip) {
    tray_->setToolTip(tip.left(kTipLength));
}

} // namespace av

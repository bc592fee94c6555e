#include "client_monitor/app/cavclntapp.h"

#include "client_monitor/net/host_lookup.h"
#include "client_monitor/core/avclnt_keys.h"
#include "client_monitor/core/command_words.h"
#include "game_interface/linux/linux_game_windows.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <array>

namespace av {

namespace fs = std::filesystem;

namespace {

QString fromLocal(const std::string& text) {
    return QString::fromLocal8Bit(text);
}

constexpr std::string_view kCannotSaveSettings = "Cannot save Avclnt.ini";
constexpr std::string_view kCannotReadSettings = "Cannot read Avclnt.ini; the defaults are used";

} // namespace

CAvclntApp::CAvclntApp(fs::path workingFolder, std::string homeFolder, const Clock& clock,
                       AvclntEvents& events, std::shared_ptr<AvclntLiveParts> parts)
    : workingFolder_(std::move(workingFolder)), homeFolder_(std::move(homeFolder)), clock_(clock),
      events_(events), errorLog_(workingFolder_ / kErrorLogFileName, clock),
      profile_(workingFolder_ / avclnt::kSettingsFileName),
      settings_(avclnt::defaultSettings(homeFolder_)), ports_(settings_.port),
      views_(settings_.playerList, *this), router_(views_, ports_, settings_.checksum),
      parts_(parts ? std::move(parts) : systemAvclntLiveParts()), restartTimer_(parts_->timer()),
      closeTimers_([this](int timerId) { errorCloser().onTimer(timerId); }),
      random_(std::random_device{}()) {
    views_.setListener(this);
}

CAvclntApp::~CAvclntApp() {
    stopMonitoring();
    views_.setListener(nullptr);
}

void CAvclntApp::loadSettings() {
    // Such a file is also never written, so that it stays as it is for its owner to see.
    if (profile_.unreadable())
        errorLog_.write(kCannotReadSettings);
    settings_ = avclnt::loadSettings(profile_, homeFolder_);
    ports_.setPort(settings_.port);
}

std::size_t CAvclntApp::loadPackList() {
    if (settings_.packFile.empty())
        return packList_.Load(fs::path{});
    return packList_.Load(workingFolder_ / settings_.packFile);
}

bool CAvclntApp::runStartupCommand() {
    if (settings_.commnadStart.empty())
        return false;
    const auto words = splitCommandWords(settings_.commnadStart);
    if (!words || words->empty())
        return false;
    const fs::path program((*words)[0]);
    // Started in its own folder, as a program started from its icon would be.
    const fs::path folder =
        program.has_parent_path() ? workingFolder_ / program.parent_path() : workingFolder_;
    QStringList arguments;
    for (std::size_t i = 1; i < words->size(); ++i)
        arguments << fromLocal((*words)[i]);
    return QProcess::startDetached(fromLocal((*words)[0]), arguments,
                                   QString::fromStdString(folder.string()));
}

ViewId CAvclntApp::openStartupWindow() {
    return views_.newConnectionWindow();
}

void CAvclntApp::saveOnExit() {
    avclnt::savePreviousStart(profile_, settings_.previous);
}

void CAvclntApp::setFixedLocalAddresses(std::vector<std::uint32_t> addresses) {
    fixedLocal_ = std::move(addresses);
}

bool CAvclntApp::loadLocalAddresses() {
    router_.clearLocalAddresses();
    if (!fixedLocal_.empty()) {
        router_.setLocalAddresses(fixedLocal_);
        return true;
    }
    const std::optional<std::vector<std::uint32_t>> table = parts_->interfaceAddresses();
    if (!table)
        return false;
    router_.setLocalAddresses(*table);
    return true;
}

CaptureCode CAvclntApp::startMonitoring() {
    restartTimer_->cancel();
    // When the table cannot be read the list stays empty and the capture is tried anyway; it
    // then fails on the same table and says so in the error log.
    loadLocalAddresses();
    if (!capture_)
        capture_ = parts_->capture(*this, errorLog_);
    const CaptureCode code = capture_->start(settings_.useIP);
    const bool was = monitoring_;
    monitoring_ = code == CaptureCode::Capturing;
    if (monitoring_ != was)
        events_.monitoringChanged(monitoring_);
    return code;
}

void CAvclntApp::stopMonitoring() {
    restartTimer_->cancel();
    if (capture_)
        capture_->stop();
    if (!monitoring_)
        return;
    monitoring_ = false;
    events_.monitoringChanged(false);
}

bool CAvclntApp::restartWaiting() const {
    return restartTimer_->waiting();
}

avclnt::SheetValues CAvclntApp::sheetValues() const {
    return avclnt::sheetValuesFrom(settings_);
}

std::vector<std::uint32_t> CAvclntApp::interfaceAddresses() const {
    return parts_->interfaceAddresses().value_or(std::vector<std::uint32_t>{});
}

void CAvclntApp::applySheet(const avclnt::SheetValues& values) {
    avclnt::Settings& s = settings_;
    // 1. The router reads Checksum and the port list at every datagram.
    s.checksum = values.checksum;
    s.port = values.port;
    ports_.setPort(s.port);
    s.startChat = values.startChat;
    s.chatLog = values.chatLog;
    s.startUp = values.startUp;
    s.closeError = values.closeError;
    s.trayMinimize = values.trayMinimize;
    s.commnadStart = values.commnadStart;
    // 2. New views copy the group when they are made.
    s.playerList = values.playerList;
    // 3.
    s.topMost = values.topMost;
    events_.topMostChanged(s.topMost);
    // 4.
    s.baseDir = values.baseDir;
    s.baseExe = values.baseExe;
    s.packFile = values.packFile;
    // 5. The old capture is given a moment to go before the new one opens.
    if (values.useIP != s.useIP) {
        s.useIP = values.useIP;
        if (monitoring_) {
            stopMonitoring();
            restartTimer_->start(kRestartDelayMs, [this] {
                if (!monitoring_)
                    startMonitoring();
            });
        }
    }
    // 6.
    if (chatWindow_)
        chatWindow_->SetChatLog(s.chatLog);
    // 7.
    if (!avclnt::saveSheetSettings(profile_, s))
        errorLog_.write(kCannotSaveSettings);
}

void CAvclntApp::onDatagram(ByteView datagram, std::int64_t /*timestampMicros*/) {
    router_.onDatagram(datagram, clock_.nowSeconds());
}

void CAvclntApp::useGameWindows(GameWindows& windows) {
    gameWindows_ = &windows;
}

GameWindows& CAvclntApp::gameWindows() {
    if (!gameWindows_) {
        ownGameWindows_ = std::make_unique<LinuxGameWindows>();
        gameWindows_ = ownGameWindows_.get();
    }
    return *gameWindows_;
}

avclnt::GameErrorCloser& CAvclntApp::errorCloser() {
    if (!errorCloser_) {
        errorCloser_ = std::make_unique<avclnt::GameErrorCloser>(
            gameWindows(), closeTimers_, settings_.closeError, settings_.closeErrorInterval);
        router_.setCloseErrorTimers(errorCloser_.get());
    }
    return *errorCloser_;
}

bool CAvclntApp::connectTo(const avclnt::ServerEntry& selection) {
    settings_.previous = avclnt::previousStartFrom(
        selection, [this] { return static_cast<std::uint32_t>(random_()); });
    return quickConnect();
}

bool CAvclntApp::quickConnectWithArguments(std::span<const std::string> arguments) {
    settings_.previous.path =
        avclnt::previousPathWithArguments(settings_.baseDir, settings_.baseExe, arguments);
    return quickConnect();
}

bool CAvclntApp::quickConnect() {
    const avclnt::GameCommandResult built = avclnt::buildGameCommand(settings_.previous);
    if (built.problem != avclnt::GameCommandProblem::None) {
        if (const std::string_view line = avclnt::gameCommandProblemLine(built.problem);
            !line.empty())
            errorLog_.write(line);
        return false;
    }
    ++startsPending_;
    lookUpFirstIPv4(settings_.previous.host, &lookupContext_,
                    [this, command = built.command,
                     server = settings_.previous.server](const std::string& address) {
                        --startsPending_;
                        finishStart(command, server, address);
                    });
    return true;
}

void CAvclntApp::finishStart(const avclnt::GameCommand& command, const std::string& serverName,
                             const std::string& address) {
    addServerPort(command.port);
    // Relative names count from the program's working folder, as every other file does.
    const fs::path folder = workingFolder_ / command.workingFolder;
    lastGameFolder_ = folder;
    ArgumentVector arguments = command.arguments;
    arguments[0] = (workingFolder_ / arguments[0]).string();
    const std::optional<ProcessId> pid = gameWindows().launch(arguments, folder.string(), {});
    if (!pid)
        return;
    gameStarted(PendingLaunch{*pid, address, 0, serverName}, command.port);
}

void CAvclntApp::addServerPort(std::uint16_t port) {
    ports_.add(port);
    if (ports_.port() != settings_.port)
        settings_.port = ports_.port(); // a port placed in the empty slot 0 is the setting
}

void CAvclntApp::gameStarted(PendingLaunch launch, std::uint16_t port) {
    addServerPort(port);
    launch.closeErrorTimer = errorCloser().gameStarted(static_cast<ProcessId>(launch.processId));
    router_.setPendingLaunch(std::move(launch));
}

bool CAvclntApp::lookupPack(std::string_view identity, ItemName& pack) {
    return packList_.Lookup(identity, pack);
}

void CAvclntApp::playSound(std::string_view file) {
    events_.playSound(file);
}

void CAvclntApp::chatLine(const ConnectionView&, std::string_view serverName,
                          std::string_view text) {
    if (!chatWindow_)
        return;
    chatLine_.assign(serverName);
    chatLine_ += ' ';
    chatLine_ += text;
    chatWindow_->AddLine(chatLine_);
}

std::array<fs::path, 2> CAvclntApp::startPositionFolders() const {
    return {lastGameFolder_, fs::path(settings_.baseDir)};
}

void CAvclntApp::captionChanged(const ConnectionView& view) {
    events_.windowCaptionChanged(view);
}

void CAvclntApp::viewOpened(ConnectionView& view) {
    events_.windowOpened(view);
}

void CAvclntApp::viewClosing(ConnectionView& view) {
    events_.windowClosing(view);
}

} // namespace av

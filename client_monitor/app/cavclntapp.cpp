#include "client_monitor/app/cavclntapp.h"

#include "capture/pcap/capture_start.h"
#include "capture/pcap/cpacketcap.h"
#include "capture/pcap/interface_table.h"
#include "client_monitor/app/host_lookup.h"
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

} // namespace

CAvclntApp::CAvclntApp(fs::path workingFolder, std::string homeFolder, const Clock& clock,
                       AvclntEvents& events)
    : workingFolder_(std::move(workingFolder)), homeFolder_(std::move(homeFolder)), clock_(clock),
      events_(events), errorLog_(workingFolder_ / kErrorLogFileName, clock),
      profile_(workingFolder_ / avclnt::kSettingsFileName),
      settings_(avclnt::defaultSettings(homeFolder_)), ports_(settings_.port),
      views_(settings_.playerList, *this), router_(views_, ports_, settings_.checksum),
      closeTimers_([this](int timerId) { errorCloser().onTimer(timerId); }),
      random_(std::random_device{}()) {
    views_.setListener(this);
}

CAvclntApp::~CAvclntApp() {
    stopMonitoring();
    views_.setListener(nullptr);
}

void CAvclntApp::loadSettings() {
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
    std::array<std::uint32_t, ConnectionRouter::kLocalAddressSlots> table{};
    if (interfaceAddresses(table) < 0)
        return false;
    router_.setLocalAddresses(table);
    return true;
}

CaptureCode CAvclntApp::startMonitoring() {
    // When the table cannot be read the list stays empty and the capture is tried anyway; it
    // then fails on the same table and says so in the error log.
    loadLocalAddresses();
    if (!capture_)
        capture_ = std::make_unique<CPacketcap>();
    const CaptureCode code = startCapture(*capture_, settings_.useIP, *this, errorLog_);
    if (code == CaptureCode::Capturing)
        monitoring_ = true;
    return code;
}

void CAvclntApp::stopMonitoring() {
    if (capture_)
        capture_->stop();
    monitoring_ = false;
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

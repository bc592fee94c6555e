#include "server_monitor/app/cavmoniapp.h"

#include "capture/pcap/capture_start.h"
#include "chat/core/chat_log.h"
#include "chat/core/log_folder.h"
#include "common/profile.h"
#include "game_interface/linux/linux_game_windows.h"
#include "server_monitor/core/avmoni_keys.h"
#include "server_monitor/core/captured_chat.h"
#include "server_monitor/net/lib_nftables.h"

#include <algorithm>
#include <utility>

namespace av {

namespace {

constexpr int kStatusIntervalMs = 1000;

} // namespace

CAvmoniApp::CAvmoniApp(const Clock& clock, AvmoniAppOptions options, QObject* parent)
    : QObject(parent), clock_(clock), options_(std::move(options)),
      errorLog_(options_.workingFolder / kErrorLogFileName, clock),
      settings_(avmoni::defaultProgramData(options_.homeFolder)),
      eventLog_(LogFolderPath(options_.workingFolder), clock), monitorLog_({}, eventLog_),
      handler_(table_, counters_, packList_, clock, *this) {
    statusTimer_.setInterval(kStatusIntervalMs);
    connect(&statusTimer_, &QTimer::timeout, this, [this] { tickStatus(); });
}

CAvmoniApp::~CAvmoniApp() {
    shutDown();
}

void CAvmoniApp::startUp() {
    if (started_)
        return;
    started_ = true;

    // Settings: read once, from the working folder of the start.
    const Profile profile(options_.workingFolder / avmoni::kSettingsFileName);
    settings_ = avmoni::loadProgramData(profile, options_.homeFolder);
    monitorLog_.setSettings(avmoni::loadLogPageSettings(profile));
    const avmoni::MainDialogSettings dialogSettings = avmoni::loadMainDialogSettings(profile);
    glimit_ = dialogSettings.glimit;

    // The host's own addresses, against which the traffic is classified.
    if (options_.localAddresses)
        localAddresses_ = *options_.localAddresses;
    else
        loadLocalAddresses(localAddresses_, errorLog_);
    applyTrafficSettings();

    // The caller shows kLogFolderErrorMessage when this fails; the logs are tried regardless.
    logFolderReady_ = EnsureLogFolder(options_.workingFolder);

    packList_.Load(settings_.packFile.empty() ? std::filesystem::path()
                                              : options_.workingFolder / settings_.packFile);

    if (options_.live) {
        // The watch thread runs from here to the end, whether or not a server is under control.
        gameWindows_ = std::make_unique<LinuxGameWindows>();
        supervision_ = std::make_unique<ServerSupervision>(*gameWindows_, clock_, eventLog_, table_,
                                                           errorLog_);
        supervision_->applySettings(settings_, dialogSettings.closeInterval);
        connect(supervision_.get(), &ServerSupervision::exeTypeDetected, this,
                [this](int exeType) { settings_.exeType = exeType; });
        supervision_->startWatch();

        // The deny list is in force before any traffic is watched.
        denyList_ = std::make_unique<AvmoniDenyList>(options_.workingFolder / kDenyListFileName,
                                                     std::make_unique<LibNftables>(), errorLog_);
        denyList_->startUp(filterLocalAddress());
        statusTimer_.start();
        if (settings_.startUp)
            supervision_->launch();
        // The G limiter's own game client; with Glimit on it logs in to the local server, and
        // its connection is where the chat comes from (captured chat is then ignored).
        limiter_ = std::make_unique<CAvkiller>(profile, clock_, options_.workingFolder);
        limiter_->Open();
        limiter_->setChatLog(settings_.chatLog);
        connect(limiter_.get(), &CAvconnect::chatReceived, this, &CAvmoniApp::chatLine);
        if (glimit_)
            limiter_->ConnectAsLimiter(CAvconnect::kLoopback, settings_.port);
        if (options_.captureAtStartUp)
            startCapture(); // last, once everything that handles traffic is ready
    }
}

void CAvmoniApp::shutDown() {
    if (!started_)
        return;
    started_ = false;
    stopCapture();
    statusTimer_.stop();
    // Closes its connection and stores AvVersion.
    limiter_.reset();
    // The watch thread ends; a game server under control is left running.
    if (supervision_)
        supervision_->stop();
    if (denyList_) {
        denyList_->shutDown(filterLocalAddress());
        denyList_.reset();
    }
    lookups_.waitAll();
}

CaptureCode CAvmoniApp::startCapture() {
    stopCapture();
    const CaptureCode code =
        av::startCapture(capture_, settings_.interfaceNumber, *this, errorLog_);
    capturing_ = code == CaptureCode::Capturing;
    return code;
}

void CAvmoniApp::stopCapture() {
    if (!capturing_)
        return;
    capture_.stop();
    capturing_ = false;
}

const std::string& CAvmoniApp::tickStatus() {
    const std::string& text = statusLine_.tick(table_.counts(), counters_, clock_.milliseconds());
    emit statusChanged(QString::fromStdString(text));
    return text;
}

void CAvmoniApp::setStatusBaseline() {
    statusLine_.setBaseline(counters_, clock_.milliseconds());
}

void CAvmoniApp::lookUpOnlineHostNames() {
    if (!options_.live || !settings_.resolveName)
        return;
    for (ConnectionEntry& entry : table_.entries()) {
        if (entry.online)
            lookups_.startLookup(entry);
    }
}

bool CAvmoniApp::banHost(std::string_view address, std::string_view comment) {
    return denyList_ && denyList_->banHost(filterLocalAddress(), address, comment);
}

void CAvmoniApp::applyDenyListPage(int interfaceNumber, std::vector<DenyEntry> entries) {
    const std::uint32_t oldLocal = filterLocalAddress();
    settings_.interfaceNumber =
        std::clamp(interfaceNumber, 0, static_cast<int>(kLocalAddressCount) - 1);
    if (!denyList_)
        return;
    denyList_->applyPage(oldLocal, filterLocalAddress(), std::move(entries), [this] {
        stopCapture();
        startCapture();
    });
}

std::uint32_t CAvmoniApp::filterLocalAddress() const {
    const int index =
        std::clamp(settings_.interfaceNumber, 0, static_cast<int>(kLocalAddressCount) - 1);
    return localAddresses_[static_cast<std::size_t>(index)];
}

void CAvmoniApp::applyTrafficSettings() {
    TrafficSettings traffic;
    traffic.localAddresses = localAddresses_;
    traffic.serverPort = settings_.port;
    traffic.checksum = settings_.checksum;
    traffic.resolveName = settings_.resolveName;
    handler_.setSettings(traffic);
    handler_.setResolver(options_.live ? &lookups_ : nullptr);
}

void CAvmoniApp::onLogin(std::int64_t packetTime, const ConnectionEntry& entry) {
    userEventRaised(UserEvent::Login, packetTime, entry);
}

void CAvmoniApp::onLogout(std::int64_t packetTime, const ConnectionEntry& entry) {
    userEventRaised(UserEvent::Logout, packetTime, entry);
}

void CAvmoniApp::onJoin(std::int64_t packetTime, const ConnectionEntry& entry) {
    userEventRaised(UserEvent::Join, packetTime, entry);
}

void CAvmoniApp::userEventRaised(UserEvent event, std::int64_t packetTime,
                                 const ConnectionEntry& entry) {
    if (const EventRow* row = monitorLog_.record(event, packetTime, entry))
        emit userEvent(*row);
}

void CAvmoniApp::onChat(std::string_view text) {
    const CapturedChatRoute route = routeCapturedChat(text, glimit_, settings_.chatLog);
    if (route.show)
        emit chatLine(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (route.log)
        WriteChatLog(options_.workingFolder, clock_, text);
}

void CAvmoniApp::onDatagram(ByteView datagram, std::int64_t /*timestampMicros*/) {
    // Live traffic is handled at the clock's own time, like every other event.
    handleDatagram(datagram);
}

} // namespace av

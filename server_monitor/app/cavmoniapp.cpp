#include "server_monitor/app/cavmoniapp.h"

#include "capture/pcap/interface_table.h"
#include "chat/core/chat_log.h"
#include "chat/core/log_folder.h"
#include "common/game_text.h"
#include "common/profile.h"
#include "server_monitor/settings/core/avmoni_keys.h"
#include "server_monitor/traffic/core/captured_chat.h"
#include "server_monitor/supervision/core/restart_countdown.h"
#include "server_monitor/glimiter/net/cavconnect.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

namespace av {

namespace {

constexpr int kStatusIntervalMs = 1000;
// The G limiter logs in to the game server on this machine.
constexpr std::uint32_t kLoopbackAddress = CAvconnect::kLoopback;
// The G limiter always charges one unit per damage interval.
constexpr std::int16_t kDamagePerInterval = 1;

constexpr std::string_view kCannotSaveDenyList = "Cannot save ipfilter.txt";
constexpr std::string_view kCannotSaveProgramData = "Cannot save [ProgramData] to Avmoni.ini";
constexpr std::string_view kCannotSaveBanGravity = "Cannot save [BanGravity] to Avmoni.ini";
constexpr std::string_view kCannotSaveServerHost = "Cannot save [ServerHost] to Avmoni.ini";
constexpr std::string_view kCannotWriteEventLog = "Cannot write the event log ";
constexpr std::string_view kCannotReadSettings = "Cannot read Avmoni.ini; the defaults are used";

} // namespace

CAvmoniApp::CAvmoniApp(const Clock& clock, AvmoniAppOptions options, QObject* parent)
    : QObject(parent), clock_(clock), options_(std::move(options)),
      errorLog_(options_.workingFolder / kErrorLogFileName, clock),
      parts_(options_.liveParts ? options_.liveParts : systemLiveParts()),
      settings_(avmoni::defaultProgramData(options_.homeFolder)),
      eventLog_(LogFolderPath(options_.workingFolder), clock), monitorLog_({}, eventLog_),
      handler_(table_, counters_, packList_, clock, *this),
      settingsWriter_(parts_->settingsWriter(options_.workingFolder / avmoni::kSettingsFileName)),
      capture_(parts_->capture(*this, errorLog_)),
      lookups_(options_.hostNameLookup ? options_.hostNameLookup : ReverseLookup(reverseLookup)) {
    eventLog_.setFailureReport([this](const std::filesystem::path& file) {
        errorLog_.write(std::string(kCannotWriteEventLog) + file.string());
    });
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
    // Such a file is also never written, so that it stays as it is for its owner to see.
    if (profile.unreadable())
        errorLog_.write(kCannotReadSettings);
    settings_ = avmoni::loadProgramData(profile, options_.homeFolder);
    monitorLog_.setSettings(avmoni::loadLogPageSettings(profile));
    const avmoni::MainDialogSettings dialogSettings = avmoni::loadMainDialogSettings(profile);
    glimit_ = dialogSettings.glimit;
    closeInterval_ = dialogSettings.closeInterval;
    serverHost_ = avmoni::loadServerHostSettings(profile);

    // The host's own addresses, against which the traffic is classified.
    if (options_.localAddresses)
        localAddresses_ = *options_.localAddresses;
    else
        loadLocalAddresses(localAddresses_, errorLog_);
    applyTrafficSettings();

    // The caller shows kLogFolderErrorMessage when this fails; the logs are tried regardless.
    logFolderReady_ = EnsureLogFolder(options_.workingFolder);

    packList_.Load(packListPath());

    if (options_.live) {
        // The watch thread runs from here to the end, whether or not a server is under control.
        gameWindows_ = parts_->gameWindows();
        supervision_ = std::make_unique<ServerSupervision>(*gameWindows_, clock_, eventLog_, table_,
                                                           errorLog_);
        supervision_->applySettings(settings_, closeInterval_);
        applyServerHost();
        connect(supervision_.get(), &ServerSupervision::restartCountdown, this,
                [this](qint64 secondsLeft) { announceRestart(secondsLeft); });
        connect(supervision_.get(), &ServerSupervision::exeTypeDetected, this,
                [this](int exeType) { settings_.exeType = exeType; });
        supervision_->startWatch();

        // The deny list is in force before any traffic is watched.
        denyList_ = std::make_unique<AvmoniDenyList>(options_.workingFolder / kDenyListFileName,
                                                     parts_->firewall(), errorLog_);
        denyList_->startUp(filterLocalAddress());
        statusTimer_.start();
        if (settings_.startUp)
            supervision_->launch();
        // The G limiter's own game client; with Glimit on it logs in to the local server, and
        // its connection is where the chat comes from (captured chat is then ignored).
        limiter_ = parts_->limiter(profile, clock_, options_.workingFolder);
        limiter_->Open();
        limiter_->setChatLog(settings_.chatLog);
        limiter_->setChatHandler([this](const QByteArray& text) { emit chatLine(text); });
        if (glimit_)
            limiter_->ConnectAsLimiter(kLoopbackAddress, settings_.port);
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
    const CaptureCode code = capture_->start(settings_.interfaceNumber);
    capturing_ = code == CaptureCode::Capturing;
    return code;
}

void CAvmoniApp::stopCapture() {
    if (!capturing_)
        return;
    capture_->stop();
    capturing_ = false;
}

const std::string& CAvmoniApp::tickStatus() {
    const std::string& text = statusLine_.tick(table_.counts(), counters_, clock_.milliseconds());
    emit statusChanged(QString::fromStdString(text));
    lookAtCaptureHealth();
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

avmoni::SheetValues CAvmoniApp::sheetValues() const {
    avmoni::SheetValues values;
    values.bootconf = avmoni::bootconfValuesFrom(settings_, monitorLog_.settings(), closeInterval_);
    values.schedule = avmoni::scheduleValuesFrom(settings_);
    values.packFile = settings_.packFile;
    if (denyList_)
        values.denyList = denyList_->list().entries();
    values.glimit.enabled = glimit_;
    values.serverHost = serverHost_;
    if (limiter_) {
        values.glimit.lowerLimit = limiter_->limits().lower;
        values.glimit.upperLimit = limiter_->limits().upper;
        values.glimit.damageInterval = limiter_->damageInterval();
        values.glimit.avVersion = limiter_->version();
    }
    return values;
}

std::vector<std::uint32_t> CAvmoniApp::interfaceAddresses() const {
    std::vector<std::uint32_t> addresses;
    if (const std::optional<InterfaceTable> table = readInterfaceTable()) {
        for (const InterfaceAddress& row : *table)
            addresses.push_back(row.address);
    }
    return addresses;
}

void CAvmoniApp::applySheet(const avmoni::SheetValues& values) {
    // 1-3: the values of the start-up and schedule pages.
    avmoni::LogPageSettings logPage = monitorLog_.settings();
    avmoni::takeBootconfValues(values.bootconf, settings_, logPage);
    monitorLog_.setSettings(logPage);
    applyTrafficSettings();
    closeInterval_ = avmoni::closeIntervalFromSeconds(values.bootconf.closeIntervalSeconds);
    avmoni::takeScheduleValues(values.schedule, settings_);
    if (supervision_)
        supervision_->applySchedule(settings_);

    // 4: the pack list.
    settings_.packFile = values.packFile;
    packList_.Load(packListPath());

    // 5-10: the capture and the filters move to the chosen interface with the new list.
    const bool live = options_.live;
    if (live)
        stopCapture();
    if (denyList_)
        denyList_->withdraw(filterLocalAddress());
    settings_.interfaceNumber =
        std::clamp(values.bootconf.interfaceNumber, 0, avmoni::program_data::kInterfaceNumberMax);
    if (denyList_)
        denyList_->take(values.denyList);
    if (live)
        startCapture();
    if (denyList_)
        denyList_->putInForce(filterLocalAddress());

    // 11-12: the files.
    if (denyList_ && !settingsWriter_->saveDenyList(denyList_->list()))
        errorLog_.write(kCannotSaveDenyList);
    if (!settingsWriter_->saveProgramData(settings_))
        errorLog_.write(kCannotSaveProgramData);

    // 13: the G limiter's settings.
    glimit_ = values.glimit.enabled;
    applyLimiter(values.glimit);

    // 14-15: what the new settings start.
    if (settings_.resolveName)
        lookUpOnlineHostNames();
    if (supervision_)
        supervision_->applyServerSettings(settings_, closeInterval_);

    // 16: the G limiter logs in again under the name of its new limits.
    if (limiter_) {
        limiter_->Disconnect();
        if (glimit_)
            limiter_->ConnectAsLimiter(kLoopbackAddress, settings_.port);
    }

    // 17: the server host's own section, which no other step reads or writes.
    serverHost_ = avmoni::boundedServerHostSettings(values.serverHost);
    applyServerHost();
    if (!settingsWriter_->saveServerHost(serverHost_))
        errorLog_.write(kCannotSaveServerHost);
}

void CAvmoniApp::applyServerHost() {
    if (supervision_)
        supervision_->applyServerHost(serverHost_);
}

// Once a minute at most, and only while capturing live: the kernel's drops and the failed
// checksums; a minute in which either grew is reported.
void CAvmoniApp::lookAtCaptureHealth() {
    if (!options_.live || !capturing_)
        return;
    const std::optional<CaptureStats> stats = capture_->stats();
    CaptureHealthFigures figures;
    figures.dropped = stats ? stats->dropped + stats->interfaceDropped : 0;
    figures.badChecksums = handler_.badChecksums();
    if (const std::optional<CaptureHealthReport> report =
            health_.tick(clock_.nowSeconds(), figures)) {
        errorLog_.write(captureHealthLogLine(*report));
        emit captureHealthReport(QString::fromStdString(captureHealthConsoleLine(*report)));
    }
}

// The players hear it from the G limiter, in the game's chat form and encoding, when it is
// connected; otherwise nobody can be told.
void CAvmoniApp::announceRestart(std::int64_t secondsLeft) {
    if (!serverHost_.restartCountdown || !limiter_ || !glimit_)
        return;
    limiter_->sendChatLine(
        gameTextFromDisplay(countdownMessage(serverHost_.countdownText, secondsLeft)));
}

void CAvmoniApp::applyLimiter(const avmoni::GlimitValues& values) {
    if (!limiter_)
        return;
    const GLimits limits = avmoni::limitsFrom(values);
    limiter_->SetLimits(limits.lower, limits.upper);
    limiter_->SetInterval(values.damageInterval, kDamagePerInterval);
    limiter_->setChatLog(settings_.chatLog);
    if (!limiter_->SaveSettings())
        errorLog_.write(kCannotSaveBanGravity);
    limiter_->setVersion(values.avVersion);
}

std::filesystem::path CAvmoniApp::packListPath() const {
    return settings_.packFile.empty() ? std::filesystem::path()
                                      : options_.workingFolder / settings_.packFile;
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

#include "client_monitor/app/cavclntapp.h"

#include "client_monitor/core/command_words.h"

#include <array>

namespace av {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCannotSaveSettings = "Cannot save Avclnt.ini";
constexpr std::string_view kCannotReadSettings = "Cannot read Avclnt.ini; the defaults are used";

} // namespace

CAvclntApp::CAvclntApp(fs::path workingFolder, std::string homeFolder, const Clock& clock,
                       std::shared_ptr<AvclntLiveParts> parts, QObject* parent)
    : QObject(parent), workingFolder_(std::move(workingFolder)),
      homeFolder_(std::move(homeFolder)), clock_(clock),
      errorLog_(workingFolder_ / kErrorLogFileName, clock), store_(workingFolder_, homeFolder_),
      ports_(store_.values().port), views_(store_.values().playerList, *this),
      router_(views_, ports_, store_.values().checksum),
      parts_(parts ? std::move(parts) : systemAvclntLiveParts()), restartTimer_(parts_->timer()),
      games_(store_.values(), ports_, router_, *parts_, errorLog_, workingFolder_) {
    views_.setListener(this);
}

CAvclntApp::~CAvclntApp() {
    // Listeners may already be gone: nothing is reported from here on.
    blockSignals(true);
    stopMonitoring();
    views_.setListener(nullptr);
}

void CAvclntApp::startUp(Run run) {
    live_ = run == Run::Live;
    // 1.
    if (!store_.load())
        errorLog_.write(kCannotReadSettings);
    ports_.setPort(settings().port);
    // 2.
    loadPackList();
    // 3.
    if (live_)
        runStartupCommand();
    // 4.
    emit settingsLoaded();
    // 5.
    if (!live_)
        loadLocalAddresses();
    else if (settings().startUp && !monitoring_)
        startMonitoring();
    // 6.
    emit showing();
    // 7.
    if (settings().startChat)
        emit chatWindowWanted();
    // 8.
    emit topMostChanged(settings().topMost);
    // 9.
    openConnectionWindow();
}

void CAvclntApp::shutDown() {
    // 1.
    stopMonitoring();
    // 2.
    if (live_)
        store_.save(avclnt::kOnExit);
}

void CAvclntApp::loadPackList() {
    if (settings().packFile.empty())
        packList_.Load(fs::path{});
    else
        packList_.Load(workingFolder_ / settings().packFile);
}

void CAvclntApp::runStartupCommand() {
    if (const auto start = startupProgram(settings().commnadStart, workingFolder_))
        parts_->startDetached(start->program, start->arguments, start->folder);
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
    const CaptureCode code = capture_->start(settings().useIP);
    const bool was = monitoring_;
    monitoring_ = code == CaptureCode::Capturing;
    if (monitoring_ != was)
        emit monitoringChanged(monitoring_);
    return code;
}

void CAvclntApp::stopMonitoring() {
    restartTimer_->cancel();
    if (capture_)
        capture_->stop();
    if (!monitoring_)
        return;
    monitoring_ = false;
    emit monitoringChanged(false);
}

bool CAvclntApp::restartWaiting() const {
    return restartTimer_->waiting();
}

avclnt::SheetValues CAvclntApp::sheetValues() const {
    return avclnt::sheetValuesFrom(settings());
}

std::vector<std::uint32_t> CAvclntApp::interfaceAddresses() const {
    return parts_->interfaceAddresses().value_or(std::vector<std::uint32_t>{});
}

void CAvclntApp::applySheet(const avclnt::SheetValues& values) {
    avclnt::Settings& s = store_.values();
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
    emit topMostChanged(s.topMost);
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
    if (chatWindowOpen_)
        emit chatLogChanged(s.chatLog);
    // 7.
    if (!store_.save(avclnt::kOnSheet))
        errorLog_.write(kCannotSaveSettings);
}

void CAvclntApp::onDatagram(ByteView datagram, std::int64_t /*timestampMicros*/) {
    router_.onDatagram(datagram, clock_.nowSeconds());
}

bool CAvclntApp::refreshConnectionWindow(ViewId id, std::int64_t now) {
    ConnectionView* view = views_.find(id);
    if (!view)
        return false;
    view->refresh(now);
    return true;
}

void CAvclntApp::mainWindowClosed(const avclnt::WindowPlacement& placement) {
    store_.values().mainWindow = placement;
    store_.save(avclnt::kOnMainWindowClosed);
}

void CAvclntApp::chatWindowClosed(const avclnt::WindowPlacement& placement) {
    chatWindowOpen_ = false;
    store_.values().chatWindow = placement;
    store_.save(avclnt::kOnChatWindowClosed);
}

bool CAvclntApp::lookupPack(std::string_view identity, ItemName& pack) {
    return packList_.Lookup(identity, pack);
}

void CAvclntApp::chatLine(const ConnectionView&, std::string_view serverName,
                          std::string_view text) {
    if (!chatWindowOpen_)
        return;
    chatLine_.assign(serverName);
    chatLine_ += ' ';
    chatLine_ += text;
    emit chatWindowLine(chatLine_);
}

std::array<fs::path, 2> CAvclntApp::startPositionFolders() const {
    return {games_.lastGameFolder(), fs::path(settings().baseDir)};
}

} // namespace av

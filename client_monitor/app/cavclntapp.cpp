#include "client_monitor/app/cavclntapp.h"

#include "client_monitor/app/game_launch_options.h"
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
    : QObject(parent), workingFolder_(std::move(workingFolder)), homeFolder_(std::move(homeFolder)),
      clock_(clock), errorLog_(workingFolder_ / kErrorLogFileName, clock),
      store_(workingFolder_, homeFolder_), ports_(store_.values().port),
      views_(store_.values().playerList, *this), router_(views_, ports_, store_.values().checksum),
      parts_(parts ? std::move(parts) : systemAvclntLiveParts()),
      monitoring_(*parts_, *this, router_, errorLog_, store_.values().useIP,
                  [this](bool on) { emit monitoringChanged(on); }),
      games_(store_.values(), ports_, router_, *parts_, errorLog_, workingFolder_) {
    views_.setListener(this);
}

CAvclntApp::~CAvclntApp() {
    // Listeners may already be gone: nothing is reported from here on.
    blockSignals(true);
    monitoring_.stop();
    views_.setListener(nullptr);
}

void CAvclntApp::startUp(Run run) {
    live_ = run == Run::Live;
    // 1.
    if (!store_.load())
        errorLog_.write(kCannotReadSettings);
    ports_.setPort(settings().port);
    // 2.
    const std::string& packFile = settings().packFile;
    packList_.Load(packFile.empty() ? fs::path{} : workingFolder_ / packFile);
    // 3.
    if (const auto start = startupProgram(settings().commnadStart, workingFolder_); start && live_)
        parts_->startDetached(start->program, start->arguments, start->folder,
                              launchOptions(settings(), errorLog_));
    // 4.
    emit settingsLoaded();
    // 5.
    if (!live_)
        loadLocalAddresses();
    else if (settings().startUp && !monitoring_.on())
        monitoring_.start();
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
    monitoring_.stop();
    // 2.
    if (live_)
        store_.save(avclnt::kOnExit);
}

void CAvclntApp::applySheet(const avclnt::SheetValues& values) {
    avclnt::Settings& s = store_.values();
    // 1. The router reads Checksum and the port list at every datagram.
    avclnt::takeStartValues(s, values);
    ports_.setPort(s.port);
    // 2. New views copy the group when they are made.
    s.playerList = values.playerList;
    // 3.
    s.topMost = values.topMost;
    emit topMostChanged(s.topMost);
    // 4.
    avclnt::takeFolderValues(s, values);
    // 5.
    if (values.useIP != s.useIP) {
        s.useIP = values.useIP;
        monitoring_.restartLater(kRestartDelayMs);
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

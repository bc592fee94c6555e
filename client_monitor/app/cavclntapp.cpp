/*
 * Joins the client monitor's parts behind one object that the front ends drive and listen to.
 * Datagrams from the capture or a replay enter at onDatagram and go through the router to the
 * connection views; chat lines come back through chatLine and leave as a signal. The store holds
 * the settings, and a change there reaches the parts only through their setters, at start-up all
 * together and from the settings sheet group by group. A run begins with startUp and ends with
 * shutDown.
 */
#include "client_monitor/app/cavclntapp.h"

#include "chat/core/log_folder.h"
#include "client_monitor/game_launch/core/command_words.h"
#include "client_monitor/game_launch/core/game_command.h"
#include "client_monitor/game_launch/core/game_launch_options.h"
#include "client_monitor/game_launch/core/platform_command_line_rules.h"

#include <array>

namespace av {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCannotSaveSettings = "Cannot save Avclnt.ini";
constexpr std::string_view kCannotReadSettings = "Cannot read Avclnt.ini; the defaults are used";

// The values go in by position, so their order must match the fields of GameStartSettings.
GameStartSettings gameStartSettingsOf(const avclnt::Settings& s) {
    return {s.closeError, s.closeErrorInterval, s.wine};
}

} // namespace

// Null `parts` means the system's. The game windows are passed as a callback, so they are made
// only when a game start asks for them; a port reported by the game starts goes back into the
// store.
CAvclntApp::CAvclntApp(fs::path workingFolder, std::string homeFolder, const Clock& clock,
                       std::shared_ptr<AvclntLiveParts> parts, QObject* parent)
    : QObject(parent), workingFolder_(std::move(workingFolder)), homeFolder_(std::move(homeFolder)),
      clock_(clock), errorLog_(workingFolder_ / kErrorLogFileName, clock),
      store_(workingFolder_, homeFolder_), ports_(settings().port),
      views_(settings().playerList, *this), router_(views_, ports_, settings().checksum),
      parts_(parts ? std::move(parts) : systemAvclntLiveParts()),
      monitoring_(*parts_, *this, router_, errorLog_,
                  [this](bool on) { emit monitoringChanged(on); }),
      games_(
          ports_, router_, [this] { return parts_->gameWindows(); }, errorLog_, workingFolder_,
          [this](std::uint16_t port) { store_.setPort(port); }) {
    views_.setListener(this);
    // Until the start-up loads the file, every part works with the defaults.
    applySettingsToParts();
}

CAvclntApp::~CAvclntApp() {
    // Listeners may already be gone: nothing is reported from here on.
    blockSignals(true);
    // When monitoring is on, stop() reports the change through the lambda that emits
    // monitoringChanged, hence the signals are blocked first.
    monitoring_.stop();
    views_.setListener(nullptr);
}

// The order matters to listeners: settingsLoaded comes once the loaded values are in force,
// showing once monitoring has been tried, and the connection window opens last, after the router
// has its local addresses. A settings file that cannot be read is logged and the start goes on
// with the defaults. A replay starts neither the capture nor the CommnadStart program.
void CAvclntApp::startUp(Run run) {
    live_ = run == Run::Live;
    // 1.
    if (!store_.load())
        errorLog_.write(kCannotReadSettings);
    applySettingsToParts();
    // 2.
    const std::string& packFile = settings().packFile;
    // An empty PackFile must give an empty path, because joining it would name the working folder
    // itself. An absolute PackFile replaces the working folder in the join.
    packList_.Load(packFile.empty() ? fs::path{} : workingFolder_ / packFile);
    // 3.
    if (const auto start =
            startupProgram(settings().commnadStart, workingFolder_, platformCommandLineRules());
        start && live_)
        parts_->startDetached(start->program, start->arguments, start->folder,
                              launchOptions(settings().wine, errorLog_));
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

// Only a live run saves, so a replay leaves the settings as they were on disk.
void CAvclntApp::shutDown() {
    // 1.
    monitoring_.stop();
    // 2.
    if (live_)
        store_.save(avclnt::kOnExit);
}

// Setting the interface index does not touch a running capture; it counts from the next start.
void CAvclntApp::applySettingsToParts() {
    const avclnt::Settings& s = settings();
    ports_.setPort(s.port);
    router_.setChecksum(s.checksum);
    views_.setPlayerListSettings(s.playerList);
    monitoring_.setInterfaceIndex(s.useIP);
    games_.applySettings(gameStartSettingsOf(s));
}

// Works on a copy of the settings and stores it after each group, before the parts or listeners
// hear of that group, so a listener that reads settings() on topMostChanged finds the new value.
// The file is written once, at the end; if that fails, the new values stay in force and the error
// log gets a line.
void CAvclntApp::applySheet(const avclnt::SheetValues& values) {
    avclnt::Settings s = settings();
    // 1. The router reads Checksum and the port list at every datagram, the error-dialog
    // duty CloseError at its next tick.
    avclnt::takeStartValues(s, values);
    store_.setValues(s);
    router_.setChecksum(s.checksum);
    ports_.setPort(s.port);
    games_.applySettings(gameStartSettingsOf(s));
    // 2. New views copy the group when they are made.
    s.playerList = values.playerList;
    store_.setValues(s);
    views_.setPlayerListSettings(s.playerList);
    // 3.
    s.topMost = values.topMost;
    store_.setValues(s);
    emit topMostChanged(s.topMost);
    // 4. BaseDir, BaseExe and PackFile are read where they are used; [Wine] goes to the game
    // starts.
    avclnt::takeFolderValues(s, values);
    store_.setValues(s);
    games_.applySettings(gameStartSettingsOf(s));
    // 5.
    if (values.useIP != s.useIP) {
        // The index must be set before the delayed start reads it. Going from 0 to 2 while
        // monitoring stops the capture now and opens it on 2 after kRestartDelayMs; with
        // monitoring off, restartLater does nothing and 2 waits for the next start.
        s.useIP = values.useIP;
        store_.setValues(s);
        monitoring_.setInterfaceIndex(s.useIP);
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
    // Time comes from clock_, not from the datagram's stamp; in a headless replay that clock is
    // the ReplayClock, so `now` is capture time.
    router_.onDatagram(datagram, clock_.nowSeconds());
}

// False tells the caller that the window is gone. The forwarding calls below ignore an unknown id
// silently, so a late event from a closed window does no harm.
bool CAvclntApp::refreshConnectionWindow(ViewId id, std::int64_t now) {
    ConnectionView* view = views_.find(id);
    if (!view)
        return false;
    view->refresh(now);
    return true;
}

void CAvclntApp::rememberSelection(ViewId id, std::uint32_t slotMask) {
    if (ConnectionView* view = views_.find(id))
        view->rememberSelection(slotMask);
}

void CAvclntApp::columnClick(ViewId id, int column, std::int64_t now) {
    if (ConnectionView* view = views_.find(id))
        view->columnClick(column, now);
}

void CAvclntApp::applySavedSortState(ViewId id, int state) {
    if (ConnectionView* view = views_.find(id))
        view->applySavedSortState(state);
}

void CAvclntApp::setViewSettings(ViewId id, const avclnt::PlayerListSettings& settings) {
    if (ConnectionView* view = views_.find(id))
        view->setSettings(settings);
}

void CAvclntApp::mainWindowClosed(const avclnt::WindowPlacement& placement) {
    store_.setMainWindow(placement);
    store_.save(avclnt::kOnMainWindowClosed);
}

bool CAvclntApp::makeLogFolder() const {
    return EnsureLogFolder(workingFolder_);
}

void CAvclntApp::chatWindowClosed(const avclnt::WindowPlacement& placement) {
    // Cleared first: from here on chatLine drops its lines and applySheet no longer emits
    // chatLogChanged.
    chatWindowOpen_ = false;
    store_.setChatWindow(placement);
    store_.save(avclnt::kOnChatWindowClosed);
}

bool CAvclntApp::connectTo(const avclnt::ServerEntry& selection) {
    // quickConnect takes no server, so the selection is stored as the previous start before it is
    // called.
    store_.setPrevious(games_.previousStartFor(selection));
    return quickConnect();
}

bool CAvclntApp::quickConnectWithArguments(std::span<const std::string> arguments) {
    // Only the path is replaced; the other fields of the previous start are kept, and the new path
    // with its arguments stays in the store for later starts.
    avclnt::PreviousStart previous = settings().previous;
    previous.path = avclnt::previousPathWithArguments(settings().baseDir, settings().baseExe,
                                                      arguments, platformCommandLineRules());
    store_.setPrevious(previous);
    return quickConnect();
}

bool CAvclntApp::lookupPack(std::string_view identity, ItemName& pack) {
    return packList_.Lookup(identity, pack);
}

void CAvclntApp::chatLine(const ConnectionView&, std::string_view serverName,
                          std::string_view text) {
    if (!chatWindowOpen_)
        return;
    // The member string is reused, so its buffer serves line after line. Server "Alpha" with text
    // "hello" gives "Alpha hello".
    chatLine_.assign(serverName);
    chatLine_ += ' ';
    chatLine_ += text;
    emit chatWindowLine(chatLine_);
}

std::array<fs::path, 2> CAvclntApp::startPositionFolders() const {
    // The last game's folder comes first, BaseDir second. Both are read at each call, so a BaseDir
    // changed in the settings sheet counts at once.
    return {games_.lastGameFolder(), fs::path(settings().baseDir)};
}

} // namespace av

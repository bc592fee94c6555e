#include "server_monitor/app/cavmoniapp.h"
#include "capture/adapter/system_addresses.h"
#include "server_monitor/settings/core/program_data_views.h"

#include "chat/core/chat_log.h"
#include "chat/core/log_folder.h"
#include "common/game_text.h"
#include "server_monitor/app/avmoni_history_json.h"
#include "server_monitor/denylist/core/ban_durations.h"
#include "server_monitor/glimiter/adapter/cavconnect.h"
#include "server_monitor/supervision/core/restart_countdown.h"
#include "server_monitor/traffic/core/captured_chat.h"

#include <algorithm>
#include <utility>

namespace av {

namespace {

constexpr int kStatusIntervalMs = 1000;
// The G limiter logs in to the game server on this machine.
constexpr std::uint32_t kLoopbackAddress = CAvconnect::kLoopback;

constexpr std::string_view kCannotSaveDenyList = "Cannot save ipfilter.txt";
constexpr std::string_view kCannotSaveProgramData = "Cannot save [ProgramData] to Avmoni.ini";
constexpr std::string_view kCannotSaveBanGravity = "Cannot save [BanGravity] to Avmoni.ini";
constexpr std::string_view kCannotSaveDialog = "Cannot save [AvmoniDlg] to Avmoni.ini";
constexpr std::string_view kCannotSaveServerHost = "Cannot save [ServerHost] to Avmoni.ini";
constexpr std::string_view kCannotSaveStatus = "Cannot save [Status] to Avmoni.ini";
constexpr std::string_view kCannotSaveWine = "Cannot save [Wine] to Avmoni.ini";
constexpr std::string_view kCannotReadSettings = "Cannot read Avmoni.ini; the defaults are used";
constexpr std::string_view kCannotRecordBan = "Cannot keep the ban in the history: ";
// The event log's word for a timed ban that ran out (after the address and the comment).
constexpr std::string_view kBanExpiredWord = "BAN EXPIRED";
// The event log's word for a LOGIN of the watch list (after the address and the user name).
constexpr std::string_view kWatchedLoginWord = "WATCHED LOGIN";

} // namespace

CAvmoniApp::CAvmoniApp(const Clock& clock, AvmoniAppOptions options, QObject* parent)
    : QObject(parent), clock_(clock), options_(std::move(options)),
      errorLog_(options_.workingFolder / kErrorLogFileName, clock),
      parts_(options_.liveParts ? options_.liveParts : systemLiveParts()),
      settings_(options_.workingFolder / avmoni::kSettingsFileName, options_.homeFolder),
      traffic_(clock, options_.workingFolder, errorLog_,
               options_.hostNameLookup ? options_.hostNameLookup : ReverseLookup(reverseLookup)),
      settingsWriter_(parts_->settingsWriter()),
      capture_(parts_->capture(*this, errorLog_), errorLog_) {
    connect(&traffic_, &TrafficWatch::userEvent, this, &CAvmoniApp::userEvent);
    connect(&traffic_, &TrafficWatch::capturedChat, this,
            [this](std::string_view text) { onCapturedChat(text); });
    banExpiryTimer_.setInterval(kBanExpiryCheckMs);
    connect(&banExpiryTimer_, &QTimer::timeout, this, [this] { expireBans(); });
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
    // 1. The settings, read once from the working folder of the start. An unreadable file is
    //    also never written, so that it stays as it is for its owner to see.
    if (!settings_.load())
        errorLog_.write(kCannotReadSettings);
    traffic_.setLogPage(settings_.logPage());
    // 2. The host's own addresses, against which the traffic is classified.
    if (options_.localAddresses)
        localAddresses_ = *options_.localAddresses;
    else
        loadLocalAddresses(localAddresses_, errorLog_);
    applyTrafficSettings();
    // 3. The folder "Log": the caller shows kLogFolderErrorMessage when it could not be made;
    //    the logs are tried regardless.
    logFolderReady_ = EnsureLogFolder(options_.workingFolder);
    // 3a. The player history, below the folder "Log" (a replay keeps one only when given a
    //     file); a file it cannot use is one line in the error log and no history.
    startHistory();
    // 4. The pack list.
    traffic_.loadPackList(packListPath());
    // 5-10. The live parts (see startLiveParts).
    if (options_.live)
        startLiveParts();
}

void CAvmoniApp::startHistory() {
    std::optional<std::filesystem::path> file = options_.historyFile;
    if (!file && options_.live)
        file = historyFileIn(options_.workingFolder);
    if (!file)
        return;
    history_ = std::make_unique<AvmoniHistory>(*file, settings_.history(), clock_, errorLog_,
                                               traffic_.table());
    if (!history_->available())
        return;
    traffic_.setObserver(&history_->feed());
    traffic_.setLoginMark(
        [this](std::int64_t, const ConnectionEntry& entry) { return markWatchedLogin(entry); });
}

bool CAvmoniApp::watchUser(std::string_view name) {
    if (!history_ || !history_->available() || name.empty())
        return false;
    std::vector<std::string> texts = history_->watchList();
    if (std::find(texts.begin(), texts.end(), name) != texts.end())
        return true;
    texts.emplace_back(name);
    return history_->setWatchList(std::move(texts));
}

// A LOGIN of the watch list: one line in the event log, and the alert's detail.
bool CAvmoniApp::markWatchedLogin(const ConnectionEntry& entry) {
    const WatchRule* rule = history_ ? history_->watched(entry) : nullptr;
    if (!rule)
        return false;
    traffic_.eventLogForSupervision().write(std::string(entry.addressText().view()) + '\t' +
                                            std::string(entry.userName.view()) + '\t' +
                                            std::string(kWatchedLoginWord));
    emit watchedLogin(QString::fromStdString(gameText(entry.userName.view()) + " " +
                                             std::string(entry.addressText().view()) + " (" +
                                             rule->text + ")"));
    return true;
}

void CAvmoniApp::startLiveParts() {
    // 5. The supervision: its watch thread runs from here to the end, whether or not a server
    //    is under control.
    gameWindows_ = parts_->gameWindows();
    supervision_ = std::make_unique<ServerSupervision>(*gameWindows_, clock_,
                                                       traffic_.eventLogForSupervision(),
                                                       traffic_.tableForSupervision(), errorLog_);
    supervision_->applySettings(serverSettingsFrom(settings(), closeInterval()),
                                scheduleSettingsFrom(settings()));
    supervision_->applyServerHost(serverHostSettings());
    supervision_->applyWine(settings_.wine());
    connect(supervision_.get(), &ServerSupervision::restartCountdown, this,
            [this](qint64 secondsLeft) { announceRestart(secondsLeft); });
    connect(supervision_.get(), &ServerSupervision::exeTypeDetected, this, [this](int exeType) {
        avmoni::ProgramData data = settings();
        data.exeType = exeType;
        settings_.setProgramData(data);
    });
    supervision_->startWatch();
    // 6. The deny list, in force before any traffic is watched.  7. The status timer.
    denyList_ = std::make_unique<AvmoniDenyList>(options_.workingFolder / kDenyListFileName,
                                                 parts_->firewall(), errorLog_);
    denyList_->startUp(filterLocalAddress());
    expireBans(); // those that ran out while no monitor ran
    banExpiryTimer_.start();
    statusTimer_.start();
    // 8. The start-up launch.
    if (settings().startUp)
        supervision_->launch();
    // 9. The G limiter's own game client; with Glimit on it logs in to the local server, and
    //    its connection is where the chat comes from (captured chat is then ignored).
    limiter_ = parts_->limiter(settings_, clock_, options_.workingFolder);
    limiter_->Open();
    limiter_->setChatLog(settings().chatLog);
    limiter_->setChatHandler([this](const QByteArray& text) { emit chatLine(text); });
    limiter_->setConnectionHandler(
        [this](bool) { emit broadcastReadinessChanged(broadcastReadiness()); });
    if (glimit())
        limiter_->ConnectAsLimiter(kLoopbackAddress, settings().port);
    // 10. The capture, once everything that handles traffic is ready.
    if (options_.captureAtStartUp)
        startCapture();
    // 11. The status server, when configured, which reads all of the above.
    const StatusSource& source = *this;
    status_ = std::make_unique<AvmoniStatus>(source, clock_, AVMONI_VERSION);
    AvmoniStatus* status = status_.get();
    status->setHistoryAnswerer(
        [this](std::string_view query) { return historyJsonAnswer(history(), clock_, query); });
    connect(this, &CAvmoniApp::userEvent, status, &AvmoniStatus::onUserEvent);
    connect(this, &CAvmoniApp::chatLine, status, &AvmoniStatus::onChatLine);
    connect(this, &CAvmoniApp::statusChanged, status, &AvmoniStatus::onStatusLine);
    connect(this, &CAvmoniApp::captureHealthReport, status, &AvmoniStatus::onCaptureTrouble);
    connect(this, &CAvmoniApp::watchedLogin, status, &AvmoniStatus::onWatchedLogin);
    connect(supervision_.get(), &ServerSupervision::serverTerminated, status,
            &AvmoniStatus::onServerTerminated);
    connect(supervision_.get(), &ServerSupervision::serverStarted, status,
            &AvmoniStatus::onServerStarted);
    connect(supervision_.get(), &ServerSupervision::crashLoopHeld, status,
            &AvmoniStatus::onCrashLoopHeld);
    startStatus();
}

StatusCaptureFigures CAvmoniApp::captureFigures() const {
    StatusCaptureFigures f;
    f.capturing = capturing();
    f.datagrams = datagrams();
    f.bytesUp = counters().sentTotal;
    f.bytesDown = counters().receivedTotal;
    f.kernelDrops = kernelDrops();
    f.badChecksums = badChecksums();
    return f;
}

std::optional<StatusSupervisionFigures> CAvmoniApp::supervisionFigures() const {
    if (!supervision_)
        return std::nullopt;
    StatusSupervisionFigures f;
    f.supervising = supervision_->supervising();
    f.serverUp = supervision_->serverUp();
    f.restarts[kRestartCheck] = supervision_->restarts().check;
    f.restarts[kRestartSchedule] = supervision_->restarts().schedule;
    f.restarts[kRestartManual] = supervision_->restarts().manual;
    f.restartsHeld = supervision_->restartsHeld();
    return f;
}

std::optional<StatusLimiterFigures> CAvmoniApp::limiterFigures() const {
    if (!limiter_)
        return std::nullopt;
    const LimiterDamageCounts damage = limiter_->damageCounts();
    return StatusLimiterFigures{damage.damage, damage.destroyed};
}

std::optional<std::size_t> CAvmoniApp::denyEntryCount() const {
    if (const DenyList* list = denyList())
        return list->entries().size();
    return std::nullopt;
}

void CAvmoniApp::startStatus() {
    statusProblem_ = status_->start(options_.status, statusSettings(), errorLog_);
}

void CAvmoniApp::shutDown() {
    if (!started_)
        return;
    started_ = false;
    // 0. The status server stops answering, before the parts it reads go.
    status_.reset();
    // 1. The capture and the status timer stop; the history closes the sessions still open.
    stopCapture();
    statusTimer_.stop();
    banExpiryTimer_.stop();
    traffic_.setObserver(nullptr);
    traffic_.setLoginMark({});
    history_.reset();
    // 2. The G limiter closes its connection and stores AvVersion.
    limiter_.reset();
    // 3. The watch thread ends; a game server under control is left running.
    if (supervision_)
        supervision_->stop();
    // 4. The deny list's filters leave the firewall.
    if (denyList_) {
        denyList_->shutDown(filterLocalAddress());
        denyList_.reset();
    }
    // 5. What the application holds of [AvmoniDlg] and the log page's keys, whichever front
    //    end ran; a replay leaves the settings file as it found it.
    if (options_.live || options_.saveSettingsAtExit) {
        settings_.setLogPage(logPageSettings());
        settings_.save(avmoni::kOnExit);
    }
    // 6. The running host-name lookups finish.
    traffic_.waitForLookups();
}

const std::string& CAvmoniApp::tickStatus() {
    const std::string& text = traffic_.tickStatus();
    if (history_)
        history_->tick();
    emit statusChanged(QString::fromStdString(text));
    if (options_.live) {
        if (const auto line = capture_.lookAtHealth(clock_.nowSeconds(), traffic_.badChecksums()))
            emit captureHealthReport(QString::fromStdString(*line));
    }
    return text;
}

avmoni::SheetValues CAvmoniApp::sheetValues() const {
    avmoni::SheetValues values;
    values.bootconf = avmoni::bootconfValuesFrom(settings(), logPageSettings(), closeInterval());
    values.schedule = avmoni::scheduleValuesFrom(settings());
    values.packFile = settings().packFile;
    if (denyList_)
        values.denyList = denyList_->list().entries();
    if (HistoryStore* store = history_ ? history_->store() : nullptr) {
        std::vector<BanRecord> timed;
        if (store->timedBansInForce(timed)) {
            for (const BanRecord& b : timed)
                values.denyExpiries[{b.address, b.mask}] = *b.expires;
        }
    }
    values.glimit.enabled = glimit();
    values.serverHost = serverHostSettings();
    values.status = statusSettings();
    values.wine = settings_.wine();
    values.watchListAvailable = history_ && history_->available();
    if (values.watchListAvailable)
        values.watchList = history_->watchList();
    if (limiter_) {
        values.glimit.lowerLimit = limiter_->limits().lower;
        values.glimit.upperLimit = limiter_->limits().upper;
        values.glimit.damageInterval = limiter_->damageInterval();
        values.glimit.avVersion = limiter_->version();
    }
    return values;
}

void CAvmoniApp::applySheet(const avmoni::SheetValues& values) {
    // 1-3: the values of the start-up and schedule pages.
    avmoni::ProgramData data = settings();
    avmoni::LogPageSettings logPage = logPageSettings();
    avmoni::takeBootconfValues(values.bootconf, data, logPage);
    traffic_.setLogPage(logPage);
    settings_.setProgramData(data);
    applyTrafficSettings();
    avmoni::MainDialogSettings dialog = dialogSettings();
    dialog.closeInterval = avmoni::closeIntervalFromSeconds(values.bootconf.closeIntervalSeconds);
    avmoni::takeScheduleValues(values.schedule, data);
    if (supervision_)
        supervision_->applySchedule(scheduleSettingsFrom(data));
    // 4: the pack list.
    data.packFile = values.packFile;
    settings_.setProgramData(data);
    traffic_.loadPackList(packListPath());
    // 5-10: the capture and the filters move to the chosen interface with the new list.
    stopCapture();
    const std::vector<DenyEntry> entriesBefore =
        denyList_ ? denyList_->list().entries() : std::vector<DenyEntry>{};
    if (denyList_)
        denyList_->withdraw(filterLocalAddress());
    data.interfaceNumber =
        std::clamp(values.bootconf.interfaceNumber, 0, avmoni::program_data::kInterfaceNumberMax);
    settings_.setProgramData(data);
    if (denyList_) {
        recordSheetBans(entriesBefore, values.denyList);
        denyList_->take(values.denyList);
    }
    if (options_.live)
        startCapture();
    if (denyList_)
        denyList_->putInForce(filterLocalAddress());
    // 11-12: the files.
    if (denyList_ && !settingsWriter_->saveDenyList(denyList_->list()))
        errorLog_.write(kCannotSaveDenyList);
    if (!settingsWriter_->saveProgramData(settings_))
        errorLog_.write(kCannotSaveProgramData);
    // 13: the G limiter's settings.
    dialog.glimit = values.glimit.enabled;
    settings_.setMainDialog(dialog);
    if (limiter_ && !limiter_->applySheetValues(values.glimit, data.chatLog))
        errorLog_.write(kCannotSaveBanGravity);
    // 14-15: what the new settings start.
    lookUpOnlineHostNames();
    if (supervision_)
        supervision_->applyServerSettings(serverSettingsFrom(data, dialog.closeInterval));
    // 16: the G limiter logs in again under the name of its new limits.
    if (limiter_) {
        limiter_->Disconnect();
        if (dialog.glimit)
            limiter_->ConnectAsLimiter(kLoopbackAddress, data.port);
        emit broadcastReadinessChanged(broadcastReadiness());
    }
    // 17: the server host's own section, which no other step reads or writes; and the two
    // values of [AvmoniDlg] that the sheet set.
    settings_.setServerHost(avmoni::boundedServerHostSettings(values.serverHost));
    if (supervision_)
        supervision_->applyServerHost(serverHostSettings());
    if (!settingsWriter_->saveDialogValues(settings_))
        errorLog_.write(kCannotSaveDialog);
    if (!settingsWriter_->saveServerHost(settings_))
        errorLog_.write(kCannotSaveServerHost);
    // 18: the status server's own section.
    settings_.setStatus(avmoni::boundedStatusSettings(values.status));
    if (!settingsWriter_->saveStatus(settings_))
        errorLog_.write(kCannotSaveStatus);
    if (status_)
        startStatus();
    // 19: [Wine], read by the next launch only.
    settings_.setWine(values.wine);
    if (supervision_)
        supervision_->applyWine(settings_.wine());
    if (!settingsWriter_->saveWine(settings_))
        errorLog_.write(kCannotSaveWine);
    // 20. The watch list, kept in the history (a failure is in the error log).
    if (history_ && history_->available() && values.watchList != history_->watchList())
        (void)history_->setWatchList(values.watchList);
}

bool CAvmoniApp::banHost(std::string_view address, std::string_view comment,
                         std::optional<std::int64_t> seconds, std::string_view by) {
    return banEntry(address, kHostMask, comment, seconds, by);
}

bool CAvmoniApp::banEntry(std::string_view address, std::string_view mask, std::string_view comment,
                          std::optional<std::int64_t> seconds, std::string_view by) {
    if (!denyList_ || (seconds && !timedBansAvailable()))
        return false;
    if (!denyList_->banEntry(
            filterLocalAddress(),
            DenyEntry{std::string(address), std::string(mask), std::string(comment)}))
        return false;
    if (HistoryStore* store = history_ ? history_->store() : nullptr) {
        const std::int64_t now = clock_.nowSeconds();
        std::optional<std::int64_t> expires;
        if (seconds)
            expires = now + *seconds;
        std::int64_t id = 0;
        if (!store->recordBan(address, mask, comment, now, expires, by, id))
            errorLog_.write(std::string(kCannotRecordBan) + store->lastError());
    }
    return true;
}

bool CAvmoniApp::unbanEntry(std::string_view address, std::string_view mask, std::string_view by) {
    if (!denyList_ || !denyList_->unbanEntry(filterLocalAddress(), address, mask))
        return false;
    if (HistoryStore* store = history_ ? history_->store() : nullptr) {
        if (!store->liftBan(address, mask, clock_.nowSeconds(), by))
            errorLog_.write(std::string(kCannotRecordBan) + store->lastError());
    }
    return true;
}

void CAvmoniApp::expireBans() {
    HistoryStore* store = history_ ? history_->store() : nullptr;
    if (!denyList_ || !store)
        return;
    const std::int64_t now = clock_.nowSeconds();
    std::vector<BanRecord> due;
    if (!store->dueBans(now, due))
        return;
    for (const BanRecord& ban : due) {
        // An entry already removed on the deny-list page has no filter left to lift.
        if (denyList_->unbanEntry(filterLocalAddress(), ban.address, ban.mask))
            traffic_.eventLogForSupervision().write(ban.address + '\t' + ban.comment + '\t' +
                                                    std::string(kBanExpiredWord));
        (void)store->liftBan(ban.address, ban.mask, now, kByExpiry);
    }
}

// The deny-list page's changes as bans given and lifted in the window: what left the list is
// lifted, what joined it is a permanent ban.
void CAvmoniApp::recordSheetBans(const std::vector<DenyEntry>& before,
                                 const std::vector<DenyEntry>& after) {
    HistoryStore* store = history_ ? history_->store() : nullptr;
    if (!store)
        return;
    std::vector<DenyEntry> added = after;
    std::vector<DenyEntry> removed;
    for (const DenyEntry& old : before) {
        const auto it = std::find_if(added.begin(), added.end(), [&](const DenyEntry& e) {
            return e.address == old.address && e.mask == old.mask;
        });
        if (it != added.end())
            added.erase(it);
        else
            removed.push_back(old);
    }
    const std::int64_t now = clock_.nowSeconds();
    for (const DenyEntry& e : removed)
        (void)store->liftBan(e.address, e.mask, now, kByWindow);
    for (const DenyEntry& e : added) {
        std::int64_t id = 0;
        (void)store->recordBan(e.address, e.mask, e.comment, now, std::nullopt, kByWindow, id);
    }
}

void CAvmoniApp::saveWindowPlacement(int left, int top, int width, int height) {
    avmoni::MainDialogSettings dialog = dialogSettings();
    dialog.left = left;
    dialog.top = top;
    dialog.width = width;
    dialog.height = height;
    settings_.setMainDialog(dialog);
    settings_.saveMainDialog(avmoni::kOnWindowClose);
}

// The players hear it from the G limiter, in the game's chat form and encoding, when it is
// connected; otherwise nobody can be told.
void CAvmoniApp::announceRestart(std::int64_t secondsLeft) {
    if (!serverHostSettings().restartCountdown || !limiter_ || !glimit())
        return;
    limiter_->sendChatLine(
        gameTextFromDisplay(countdownMessage(serverHostSettings().countdownText, secondsLeft)));
}

BroadcastReadiness CAvmoniApp::broadcastReadiness() const {
    if (!limiter_)
        return BroadcastReadiness::NoLimiter;
    if (!glimit())
        return BroadcastReadiness::LimiterOff;
    return limiter_->IsConnected() ? BroadcastReadiness::Ready : BroadcastReadiness::NotConnected;
}

CAvmoniApp::BroadcastOutcome CAvmoniApp::broadcast(std::string_view text) {
    BroadcastOutcome outcome;
    outcome.readiness = broadcastReadiness();
    if (outcome.readiness != BroadcastReadiness::Ready)
        return outcome;
    outcome.line = buildBroadcastLine(limiter_->loginName(), text);
    if (outcome.line.problem == BroadcastProblem::None)
        outcome.sent = limiter_->sendWholeChatLine(outcome.line.line);
    return outcome;
}

std::filesystem::path CAvmoniApp::packListPath() const {
    return settings().packFile.empty() ? std::filesystem::path()
                                       : options_.workingFolder / settings().packFile;
}

std::uint32_t CAvmoniApp::filterLocalAddress() const {
    const int index =
        std::clamp(settings().interfaceNumber, 0, static_cast<int>(kLocalAddressCount) - 1);
    return localAddresses_[static_cast<std::size_t>(index)];
}

void CAvmoniApp::onCapturedChat(std::string_view text) {
    const CapturedChatRoute route = routeCapturedChat(text, glimit(), settings().chatLog);
    if (route.show)
        emit chatLine(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (route.log)
        WriteChatLog(options_.workingFolder, clock_, text);
}

} // namespace av

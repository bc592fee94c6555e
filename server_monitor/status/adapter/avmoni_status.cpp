/*
 * Turns what the application reports into stored status and webhook alerts, and runs the server
 * that shows the status. Events, chat lines and the status text are stored here, and a running
 * server is told that the state changed; it calls back into snapshot(), which joins them with
 * figures read from the source at that moment. Supervision, capture and watched-login reports go
 * to alert() instead. start() replaces both the server and the webhook, while the stored lines and
 * the chat count live on across it.
 */
#include "server_monitor/status/adapter/avmoni_status.h"

#include "common/clock.h"
#include "common/error_log.h"
#include "server_monitor/status/adapter/process_figures.h"
#include "server_monitor/status/core/status_access.h"
#include "server_monitor/status/core/status_listen.h"
#include "server_monitor/status/core/status_rows.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace av {

namespace {

// A token file is small; more than this is not a token file.
constexpr std::size_t kTokenFileMax = 4096;

std::optional<std::string> readTokenFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // One byte more than the limit is asked for, so a file of 4096 bytes passes and one of 4097 is
    // refused without reading the rest of it. A shorter file ends the read with eof and fail set,
    // which is normal here, so only bad() counts as an error.
    std::string text(kTokenFileMax + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad() || text.size() > kTokenFileMax)
        return std::nullopt;
    return tokenFromFileText(text);
}

std::string refused(const ErrorLog& errorLog, std::string reason) {
    errorLog.write(reason);
    return reason;
}

} // namespace

AvmoniStatus::AvmoniStatus(const StatusSource& source, const Clock& clock, std::string version,
                           QObject* parent)
    : QObject(parent), source_(source), clock_(clock), version_(std::move(version)) {}

void AvmoniStatus::onUserEvent(const EventRow& row) {
    events_.add(statusEventFrom(row, clock_.nowSeconds()));
    if (server_)
        server_->stateChanged();
}

void AvmoniStatus::onChatLine(const QByteArray& text) {
    // The total is counted apart from the kept lines, because the snapshot gives both.
    ++chatMessages_;
    chat_.add(
        statusChatLine(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                       clock_.nowSeconds()));
    if (server_)
        server_->stateChanged();
}

void AvmoniStatus::onStatusLine(const QString& text) {
    statusLine_ = text.toStdString();
    if (server_)
        server_->stateChanged();
}

void AvmoniStatus::onCaptureTrouble(const QString& consoleLine) {
    alert(AlertKind::CaptureTrouble, consoleLine.toStdString());
}

void AvmoniStatus::onWatchedLogin(const QString& detail) {
    alert(AlertKind::WatchedLogin, detail.toStdString());
}

void AvmoniStatus::onServerTerminated(bool gone) {
    if (gone)
        alert(AlertKind::ServerDown);
}

void AvmoniStatus::onServerStarted(bool restart) {
    if (restart)
        alert(AlertKind::ServerRestarted);
}

void AvmoniStatus::onCrashLoopHeld(bool held) {
    // Both directions are reported here, unlike the two handlers above, which stay silent on
    // false.
    alert(held ? AlertKind::RestartsHeld : AlertKind::RestartsReleased);
}

void AvmoniStatus::alert(AlertKind kind, std::string detail) {
    // Without a webhook the rate limit is not consulted at all. The limit outlives start(), so a
    // new webhook does not begin with a fresh one.
    if (!webhook_ || !alertLimit_.allow(kind, clock_.nowSeconds()))
        return;
    webhook_->send(
        alertBody({kind, clock_.nowSeconds(), std::move(detail)}, source_.siteName(), version_));
}

std::string AvmoniStatus::start(const StatusOptions& options,
                                const avmoni::StatusSettings& settings, const ErrorLog& errorLog) {
    // Both go before anything is checked: a start that fails leaves nothing running on the old
    // settings, and the old server has released its port in case the new one listens on the same.
    server_.reset();
    webhook_.reset();
    std::string problem;
    if (!settings.webhook.empty()) {
        const QUrl url(QString::fromStdString(settings.webhook), QUrl::StrictMode);
        if (avmoni::acceptedWebhookUrl(settings.webhook) && url.isValid())
            webhook_ = std::make_unique<WebhookSender>(url, errorLog);
        else
            problem = refused(errorLog, "webhook not used: not an http or https URL");
    }
    // A command-line value wins even when it is empty. An empty text leaves the server off, but a
    // webhook accepted above stays in use.
    const std::string listenText = options.listen ? *options.listen : settings.listen;
    if (listenText.empty())
        return problem;
    std::string error;
    const std::optional<StatusListen> listen = parseStatusListen(listenText, error);
    if (!listen)
        return refused(errorLog, "status server not started: " + error);
    std::string token = settings.token;
    // The file's token replaces the one from the settings. If the file yields none, the start ends
    // here instead of going on with the other token.
    if (options.tokenFile) {
        const std::optional<std::string> fromFile = readTokenFile(*options.tokenFile);
        if (!fromFile)
            return refused(errorLog, "status server not started: cannot read the token file " +
                                         options.tokenFile->string());
        token = *fromFile;
    }
    // Checked only now, because the token file may have changed whether there is a token.
    if (const auto refusal = statusListenRefusal(*listen, !token.empty()))
        return refused(errorLog, *refusal);
    // Held in a local until it listens, so listening() and the handlers above never see a server
    // that failed to start. It keeps the address of errorLog, which therefore has to outlive it.
    auto server = std::make_unique<StatusServer>(
        StatusAccess(token), [this] { return snapshot(); }, &errorLog);
    server->setHistoryAnswerer(history_);
    if (!server->listen(*listen, error))
        return refused(errorLog, "status server not started: " + error);
    server_ = std::move(server);
    return {};
}

void AvmoniStatus::setHistoryAnswerer(HistoryJsonAnswerer answerer) {
    // Kept as well as passed on, since start() builds a new server each time and gives it this
    // copy.
    history_ = std::move(answerer);
    if (server_)
        server_->setHistoryAnswerer(history_);
}

StatusSnapshot AvmoniStatus::snapshot() const {
    StatusSnapshot s;
    s.version = version_;
    // The clock is read once, so the player rows are worked out against the same second that the
    // snapshot carries.
    s.now = clock_.nowSeconds();
    const ConnectionTable& table = source_.connectionTable();
    const ConnectionCounts counts = table.counts();
    s.online = counts.online;
    s.flying = counts.flying;
    s.statusLine = statusLine_;
    fillStatusPlayers(table, s.now, s.players);
    s.events = events_.lines();
    s.chat = chat_.lines();

    StatusFigures& f = s.figures;
    const MonitorLog& log = source_.loggedEvents();
    f.playerEvents[kLoginEvents] = log.loggedLines(UserEvent::Login);
    f.playerEvents[kJoinEvents] = log.loggedLines(UserEvent::Join);
    f.playerEvents[kLogoutEvents] = log.loggedLines(UserEvent::Logout);
    f.chatMessages = chatMessages_;
    // The limiter, deny list and supervision may each have nothing to give; their fields then keep
    // the defaults of StatusFigures.
    if (const auto limiter = source_.limiterFigures()) {
        f.glimiterDamage = limiter->damage;
        f.glimiterDestroyed = limiter->destroyed;
    }
    if (const auto entries = source_.denyEntryCount())
        f.denyEntries = *entries;
    if (const auto supervision = source_.supervisionFigures()) {
        f.serverSupervised = supervision->supervising;
        f.serverUp = supervision->serverUp;
        f.restarts = supervision->restarts;
        f.restartsHeld = supervision->restartsHeld;
    }
    const StatusCaptureFigures capture = source_.captureFigures();
    f.capturing = capture.capturing;
    f.datagrams = capture.datagrams;
    f.bytesUp = capture.bytesUp;
    f.bytesDown = capture.bytesDown;
    f.kernelDrops = capture.kernelDrops;
    f.badChecksums = capture.badChecksums;
    const ProcessFigures process = readProcessFigures();
    f.processStartTime = process.startTime;
    f.residentBytes = process.residentBytes;
    f.cpuSeconds = process.cpuSeconds;
    return s;
}

} // namespace av

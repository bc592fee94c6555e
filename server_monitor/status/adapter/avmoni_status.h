#pragma once
// AvmoniStatus: the application's status server and alerts. It takes where to listen and the
// token from the command line or [Status], refuses an address other than loopback without a
// token, keeps the last events and chat lines it hears, and builds each snapshot from the const
// views of a StatusSource. With [Status] Webhook= it posts an alert when the supervised server
// goes down or is restarted, when restarts are held or released, and when the capture is in
// trouble. The application hands it what it hears (the on... calls) through its signals.

#include "server_monitor/status/adapter/status_server.h"
#include "server_monitor/status/adapter/webhook_sender.h"
#include "server_monitor/status/core/alerts.h"
#include "server_monitor/status/core/status_event_ring.h"
#include "server_monitor/status/core/status_settings.h"
#include "server_monitor/status/core/status_snapshot.h"
#include "server_monitor/status/core/status_source.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace av {

class Clock;
class ErrorLog;
struct EventRow;

// Where the status server's settings come from besides [Status]: the command line, which wins.
struct StatusOptions {
    std::optional<std::string> listen;              // --status
    std::optional<std::filesystem::path> tokenFile; // --status-token-file
};

class AvmoniStatus : public QObject {
    Q_OBJECT

public:
    // `source` and `clock` outlive it; `version` is the program's, as the snapshot and the
    // alerts give it.
    AvmoniStatus(const StatusSource& source, const Clock& clock, std::string version,
                 QObject* parent = nullptr);

    // What the application hears: a user event of the log list, a chat line (game bytes), the
    // one-second status text, a minute of capture trouble (its console line), and the
    // supervision's server gone, started (again) and restarts held or released.
    void onUserEvent(const EventRow& row);
    void onChatLine(const QByteArray& text);
    void onStatusLine(const QString& text);
    void onCaptureTrouble(const QString& consoleLine);
    void onServerTerminated(bool gone);
    void onServerStarted(bool restart);
    void onCrashLoopHeld(bool held);
    // A LOGIN of the watch list: "USER ADDRESS (ENTRY)", converted for display.
    void onWatchedLogin(const QString& detail);

    // Starts the server and the alerts when configured, stopping what runs. An empty result: off or
    // listening. Otherwise the reason it did not start, which has gone to `errorLog` too.
    std::string start(const StatusOptions& options, const avmoni::StatusSettings& settings,
                      const ErrorLog& errorLog);
    bool listening() const { return server_ != nullptr; }
    quint16 port() const { return server_ ? server_->port() : 0; }

    // Who answers /history.json, for this server and every one started later.
    void setHistoryAnswerer(HistoryJsonAnswerer answerer);

    StatusSnapshot snapshot() const;
    bool alerting() const { return webhook_ != nullptr; }

private:
    void alert(AlertKind kind, std::string detail = {});

    const StatusSource& source_;
    const Clock& clock_;
    std::string version_;
    std::unique_ptr<StatusServer> server_;
    HistoryJsonAnswerer history_;
    std::unique_ptr<WebhookSender> webhook_;
    AlertRateLimit alertLimit_;
    StatusEventRing events_;
    StatusEventRing chat_;
    std::uint64_t chatMessages_ = 0;
    std::string statusLine_;
};

} // namespace av

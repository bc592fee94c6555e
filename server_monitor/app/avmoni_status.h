#pragma once
// AvmoniStatus: the application's status server and alerts. It takes where to listen and the
// token from the command line or [Status], refuses an address other than loopback without a
// token, keeps the last events and chat lines, and builds each snapshot from the application's
// const views. With [Status] Webhook= it posts an alert when the supervised server goes down or
// is restarted, when restarts are held or released, and when the capture is in trouble.

#include "server_monitor/status/core/alerts.h"
#include "server_monitor/status/core/status_event_ring.h"
#include "server_monitor/status/core/status_settings.h"
#include "server_monitor/status/core/status_snapshot.h"
#include "server_monitor/status/net/status_server.h"
#include "server_monitor/status/net/webhook_sender.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace av {

class CAvmoniApp;
class Clock;
class ErrorLog;

// Where the status server's settings come from besides [Status]: the command line, which wins.
struct StatusOptions {
    std::optional<std::string> listen;              // --status
    std::optional<std::filesystem::path> tokenFile; // --status-token-file
};

class AvmoniStatus : public QObject {
    Q_OBJECT

public:
    // Hears the application's events, chat and status for as long as it lives; `app` and
    // `clock` outlive it.
    AvmoniStatus(const CAvmoniApp& app, const Clock& clock, QObject* parent = nullptr);

    // Starts the server and the alerts when configured, stopping what runs. An empty result: off or
    // listening. Otherwise the reason it did not start, which has gone to `errorLog` too.
    std::string start(const StatusOptions& options, const avmoni::StatusSettings& settings,
                      const ErrorLog& errorLog);
    bool listening() const { return server_ != nullptr; }
    quint16 port() const { return server_ ? server_->port() : 0; }

    StatusSnapshot snapshot() const;
    bool alerting() const { return webhook_ != nullptr; }

private:
    void alert(AlertKind kind, std::string detail = {});

    const CAvmoniApp& app_;
    const Clock& clock_;
    std::unique_ptr<StatusServer> server_;
    std::unique_ptr<WebhookSender> webhook_;
    AlertRateLimit alertLimit_;
    StatusEventRing events_;
    StatusEventRing chat_;
    std::uint64_t chatMessages_ = 0;
    std::string statusLine_;
};

} // namespace av

#pragma once
// WebhookSender: alerts POSTed as JSON to the webhook, one at a time, never blocking the event
// loop (Qt Network's asynchronous requests). A failed delivery is retried with back-off and
// given up after kAlertAttempts; the error log hears of the first failure of a run of them and
// of the first success after it, not of every attempt.

#include "common/error_log.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <string>

class QNetworkReply;

namespace av {

// How long one delivery may take before it counts as failed.
inline constexpr int kWebhookTimeoutMs = 5000;

class WebhookSender : public QObject {
    Q_OBJECT

public:
    // `errorLog` outlives the object.
    WebhookSender(QUrl url, const ErrorLog& errorLog, QObject* parent = nullptr);
    ~WebhookSender() override;

    // Queues one body (the oldest waiting one goes when kPendingAlertLimit are waiting).
    void send(std::string body);
    std::size_t pending() const { return queue_.size(); }

private:
    void deliverNext();
    void finished(QNetworkReply* reply);

    QUrl url_;
    const ErrorLog& errorLog_;
    QNetworkAccessManager network_;
    std::deque<std::string> queue_;
    QNetworkReply* inFlight_ = nullptr;
    QTimer retry_;
    int failures_ = 0;
    bool failing_ = false;
};

} // namespace av

/*
 * Works through a queue of alert bodies with asynchronous requests. send() posts at once only when
 * neither a request nor a retry wait is pending; after that the end of each request drives the
 * queue, as finished() either goes on to the next body or arms the timer that calls deliverNext()
 * again.
 */
#include "server_monitor/status/adapter/webhook_sender.h"

#include "server_monitor/status/core/alerts.h"

#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace av {

namespace {

// A webhook's path and query often hold its secret: the error log names only where it goes.
std::string shownUrl(const QUrl& url) {
    return (url.scheme() + QStringLiteral("://") + url.host()).toStdString();
}

} // namespace

WebhookSender::WebhookSender(QUrl url, const ErrorLog& errorLog, QObject* parent)
    : QObject(parent), url_(std::move(url)), errorLog_(errorLog) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { deliverNext(); });
    connect(&network_, &QNetworkAccessManager::finished, this,
            [this](QNetworkReply* reply) { finished(reply); });
}

WebhookSender::~WebhookSender() {
    if (inFlight_) {
        inFlight_->disconnect(this);
        inFlight_->abort();
    }
}

void WebhookSender::send(std::string body) {
    if (queue_.size() >= kPendingAlertLimit)
        queue_.pop_front();
    queue_.push_back(std::move(body));
    // During a retry wait a new body only joins the queue: posting it now would cut the back-off
    // short.
    if (!inFlight_ && !retry_.isActive())
        deliverNext();
}

void WebhookSender::deliverNext() {
    if (queue_.empty() || inFlight_)
        return;
    QNetworkRequest request(url_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setTransferTimeout(kWebhookTimeoutMs);
    // The body is copied into the request and left in the queue, so a failed attempt can be
    // repeated from there.
    const std::string& body = queue_.front();
    inFlight_ =
        network_.post(request, QByteArray(body.data(), static_cast<qsizetype>(body.size())));
}

void WebhookSender::finished(QNetworkReply* reply) {
    // The reply is still emitting its signal here, so the event loop deletes it later.
    reply->deleteLater();
    if (reply != inFlight_)
        return;
    // Cleared before deliverNext() below, which does nothing while a request is under way.
    inFlight_ = nullptr;
    // Without an HTTP answer (no connection, a timeout) the attribute is empty and reads as 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool delivered =
        reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    if (delivered) {
        if (failing_)
            errorLog_.write("Webhook " + shownUrl(url_) + " delivers again");
        failing_ = false;
        failures_ = 0;
        queue_.pop_front();
        deliverNext();
        return;
    }
    if (!failing_) {
        // Qt's error texts name the whole URL, secret and all: the error's name instead.
        const std::string why =
            status != 0 ? "HTTP status " + std::to_string(status)
                        : std::string(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
                              reply->error()));
        errorLog_.write("Webhook " + shownUrl(url_) + " failed: " + why + "; retrying");
        failing_ = true;
    }
    ++failures_;
    if (failures_ >= kAlertAttempts) {
        // Given up: the next alert gets its own attempts.
        queue_.pop_front();
        // failing_ stays set, so the next alert's failures are not logged until a delivery
        // succeeds.
        failures_ = 0;
    }
    // Failures 1 to 5 are followed by waits of 2, 4, 8, 16 and 32 s; the sixth gives the body up,
    // and the next one waits 2 s.
    if (!queue_.empty())
        retry_.start(static_cast<int>(alertRetryDelayMs(std::max(failures_, 1))));
}

} // namespace av

#include "server_monitor/status/qt/status_settings_page.h"

#include "desktop/qt/ui_text.h"
#include "server_monitor/status/core/status_listen.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <string>

namespace av {

CStatusSettingsPage::CStatusSettingsPage(const avmoni::StatusSettings& values, QWidget* parent)
    : CPropertyPage(parent), values_(values) {
    using namespace avmoni::status;
    listen_ = new QLineEdit(this);
    token_ = new QLineEdit(this);
    webhook_ = new QLineEdit(this);
    listen_->setMaxLength(static_cast<int>(kListenMax));
    token_->setMaxLength(static_cast<int>(kTokenMax));
    webhook_->setMaxLength(static_cast<int>(kWebhookMax));
    token_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    listen_->setPlaceholderText(text("例: 9100 または 0.0.0.0:9100 (空欄: 使わない)"));
    webhook_->setPlaceholderText(text("例: https://example.invalid/hook (空欄: 送らない)"));

    auto* form = new QFormLayout;
    form->addRow(text("待ち受け"), listen_);
    form->addRow(text("トークン"), token_);
    form->addRow(text("Webhook"), webhook_);
    auto* hint = new QLabel(text("/metrics (Prometheus), /status.json, /healthz と / の"
                                 "ライブページを公開します。ポート番号だけなら 127.0.0.1 で"
                                 "待ち受けます。それ以外のアドレスではトークン "
                                 "(Authorization: Bearer) が必要です。"),
                            this);
    hint->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addStretch(1);

    listen_->setText(QString::fromStdString(values_.listen));
    token_->setText(QString::fromStdString(values_.token));
    webhook_->setText(QString::fromStdString(values_.webhook));
}

std::optional<FieldFailure> CStatusSettingsPage::Validate() const {
    const std::string listenText = listen_->text().trimmed().toStdString();
    if (!listenText.empty()) {
        std::string error;
        const auto listen = parseStatusListen(listenText, error);
        if (!listen)
            return FieldFailure{listen_, text(kStatusListenRefused.data())};
        if (statusListenRefusal(*listen, !token_->text().trimmed().isEmpty()))
            return FieldFailure{token_, text(kStatusTokenRequired.data())};
    }
    if (!avmoni::acceptedWebhookUrl(webhook_->text().trimmed().toStdString()))
        return FieldFailure{webhook_, text(kStatusWebhookRefused.data())};
    return std::nullopt;
}

void CStatusSettingsPage::OnOK() {
    values_.listen = listen_->text().trimmed().toStdString();
    values_.token = token_->text().trimmed().toStdString();
    values_.webhook = webhook_->text().trimmed().toStdString();
    values_ = avmoni::boundedStatusSettings(values_);
}

} // namespace av

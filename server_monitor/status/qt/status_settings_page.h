#pragma once
// CStatusSettingsPage: the settings sheet's page "リモート状態" ([Status] of Avmoni.ini): where
// the status server listens, its token, and the webhook its alerts go to. An address other than
// loopback is accepted only with a token.

#include "server_monitor/status/core/status_settings.h"
#include "sheet/qt/property_page.h"

class QLineEdit;

namespace av {

class CStatusSettingsPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CStatusSettingsPage(const avmoni::StatusSettings& values, QWidget* parent = nullptr);

    // The values as filled, or as taken by the last OnOK.
    const avmoni::StatusSettings& Values() const { return values_; }

    std::optional<FieldFailure> Validate() const override;
    void OnOK() override;

    QLineEdit& ListenEdit() const { return *listen_; }
    QLineEdit& TokenEdit() const { return *token_; }
    QLineEdit& WebhookEdit() const { return *webhook_; }

private:
    avmoni::StatusSettings values_;
    QLineEdit* listen_ = nullptr;
    QLineEdit* token_ = nullptr;
    QLineEdit* webhook_ = nullptr;
};

// What the page says of a field it turns away.
inline constexpr std::string_view kStatusListenRefused =
    "ポート番号か「IPアドレス:ポート番号」を入力してください";
inline constexpr std::string_view kStatusTokenRequired =
    "ループバック以外のアドレスにはトークンが必要です";
inline constexpr std::string_view kStatusWebhookRefused =
    "http:// か https:// で始まる URL を入力してください";

} // namespace av

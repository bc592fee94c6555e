#pragma once
// CServerHostPage: the settings sheet's page "監視の詳細" ([ServerHost] of Avmoni.ini): the
// crash-loop breaker (on or off, how many restarts within how many minutes) and the restart
// countdown in chat (on or off, its text with "%t" for the time left). Each field is edited
// only while its switch is on.

#include "server_monitor/supervision/core/server_host_settings.h"
#include "sheet/qt/property_page.h"

class QCheckBox;
class QLineEdit;

namespace av {

class CServerHostPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CServerHostPage(const avmoni::ServerHostSettings& values, QWidget* parent = nullptr);

    // The values as filled, or as taken by the last OnOK.
    const avmoni::ServerHostSettings& Values() const { return values_; }

    std::optional<FieldFailure> Validate() const override;
    void OnOK() override;

    QCheckBox& BreakerBox() const { return *breaker_; }
    QLineEdit& RestartsEdit() const { return *restarts_; }
    QLineEdit& MinutesEdit() const { return *minutes_; }
    QCheckBox& CountdownBox() const { return *countdown_; }
    QLineEdit& CountdownTextEdit() const { return *text_; }

private:
    void updateEnabled();

    avmoni::ServerHostSettings values_;
    QCheckBox* breaker_ = nullptr;
    QLineEdit* restarts_ = nullptr;
    QLineEdit* minutes_ = nullptr;
    QCheckBox* countdown_ = nullptr;
    QLineEdit* text_ = nullptr;
};

} // namespace av

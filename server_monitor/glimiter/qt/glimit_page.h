#pragma once
// CGlimitPage: the settings sheet's page "G リミッター": whether the G limiter runs, the load
// factors it allows ("-" lower ～ "+" upper, each 0 to 300 G, 0 = no limit; the lower limit is
// shown without its sign), the damage interval in ms and the protocol version it announces
// (NET-VERSION). The four fields are edited only while the limiter is switched on.

#include "server_monitor/glimiter/core/glimit_values.h"
#include "sheet/qt/property_page.h"

class QCheckBox;
class QLineEdit;

namespace av {

class CGlimitPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CGlimitPage(const avmoni::GlimitValues& values, QWidget* parent = nullptr);

    // The values as filled, or as taken by the last OnOK (the lower limit negative again).
    const avmoni::GlimitValues& Values() const { return values_; }

    std::optional<FieldFailure> Validate() const override;
    void OnOK() override;

    QCheckBox& EnableBox() const { return *enable_; }
    QLineEdit& LowerEdit() const { return *lower_; }
    QLineEdit& UpperEdit() const { return *upper_; }
    QLineEdit& IntervalEdit() const { return *interval_; }
    QLineEdit& VersionEdit() const { return *version_; }

private:
    void updateEnabled();

    avmoni::GlimitValues values_;
    QCheckBox* enable_ = nullptr;
    QLineEdit* lower_ = nullptr;
    QLineEdit* upper_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QLineEdit* version_ = nullptr;
};

} // namespace av

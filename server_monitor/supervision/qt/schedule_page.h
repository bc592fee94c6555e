#pragma once
// CSchedulePage: the settings sheet's page "スケジュール": the fixed restart and reconstruction
// times, one "H:MM" per line, and five periodic events, each with its period in minutes; a
// period is edited only while its event is ticked. Lines that are no time are dropped when the
// sheet is applied.

#include "server_monitor/supervision/core/schedule_values.h"
#include "sheet/qt/property_page.h"

#include <array>
#include <cstddef>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace av {

class CSchedulePage : public CPropertyPage {
    Q_OBJECT
public:
    // The periodic events, in the page's order.
    enum Event { kReboot, kReset, kEndurance, kIntercept, kAirsupport, kEventCount };

    explicit CSchedulePage(const avmoni::ScheduleValues& values, QWidget* parent = nullptr);

    const avmoni::ScheduleValues& Values() const { return values_; }

    std::optional<FieldFailure> Validate() const override;
    void OnOK() override;

    QPlainTextEdit& RestartTimes() const { return *restartTimes_; }
    QPlainTextEdit& ResetTimes() const { return *resetTimes_; }
    QCheckBox& EventBox(Event event) const { return *boxes_[static_cast<std::size_t>(event)]; }
    QLineEdit& MinutesEdit(Event event) const { return *minutes_[static_cast<std::size_t>(event)]; }

private:
    void updateEnabled();

    avmoni::ScheduleValues values_;
    QPlainTextEdit* restartTimes_ = nullptr;
    QPlainTextEdit* resetTimes_ = nullptr;
    std::array<QCheckBox*, kEventCount> boxes_{};
    std::array<QLineEdit*, kEventCount> minutes_{};
};

} // namespace av

/*
 * Shows a copy of the schedule values in edits and tick boxes and writes them back to that copy in
 * OnOK(). The three event tables, boxes_ and minutes_ share one index, so row i is the same event
 * in every loop. Validate() judges only the minute fields; the time lists are taken as typed.
 * OnOK() reports no failure itself, so Validate() has to come first.
 */
#include "server_monitor/supervision/qt/schedule_page.h"

#include "desktop/qt/ui_text.h"
#include "sheet/qt/field_checks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace av {

namespace {

// In the order of the Event enum, as are the two tables below; the three must be changed together.
// An entry left out would still compile and become a null pointer, because an array may have fewer
// initialisers than elements.
constexpr std::array<const char*, CSchedulePage::kEventCount> kEventTexts{
    "分毎に再起動",
    "分毎に地上物復活",
    "分毎に Endurance Mode(Jet) 開始",
    "分毎に Intercept Mission 開始",
    "分毎に Close Air Support Mission 開始",
};

// The flag and the minutes behind each event's box and field.
using Values = avmoni::ScheduleValues;
// Pointers to members let the loops reach an event's values by index: with i = 1,
// v.*kEventFlags[i] is v.resetAtInterval and v.*kEventMinutes[i] is v.resetMinutes.
constexpr std::array<bool Values::*, CSchedulePage::kEventCount> kEventFlags{
    &Values::rebootAtInterval, &Values::resetAtInterval, &Values::endurance, &Values::intercept,
    &Values::airsupport};
constexpr std::array<int Values::*, CSchedulePage::kEventCount> kEventMinutes{
    &Values::rebootMinutes, &Values::resetMinutes, &Values::enduranceMinutes,
    &Values::interceptMinutes, &Values::airsupportMinutes};

// The lists keep CR LF line ends in the values; the edit shows plain lines.
QString shownLines(const std::string& lines) {
    QString shown = QString::fromStdString(lines);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// The reverse of shownLines(): 5:00 LF 17:30 in the edit becomes 5:00 CR LF 17:30. toPlainText()
// separates lines with a bare LF, so no CR is doubled.
std::string storedLines(const QPlainTextEdit& edit) {
    QString lines = edit.toPlainText();
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return lines.toStdString();
}

} // namespace

CSchedulePage::CSchedulePage(const avmoni::ScheduleValues& values, QWidget* parent)
    : CPropertyPage(parent), values_(values) {
    restartTimes_ = new QPlainTextEdit(this);
    resetTimes_ = new QPlainTextEdit(this);
    for (QPlainTextEdit* edit : {restartTimes_, resetTimes_}) {
        // Tab moves on to the next widget instead of putting a tab character into the list.
        edit->setTabChangesFocus(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    }

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(text("定時の再起動"), this), 0, 0);
    lists->addWidget(new QLabel(text("定時の地上物復活"), this), 0, 1);
    lists->addWidget(restartTimes_, 1, 0);
    lists->addWidget(resetTimes_, 1, 1);

    auto* events = new QGridLayout;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i] = new QCheckBox(this);
        minutes_[i] = new QLineEdit(this);
        AcceptDigitsOnly(*minutes_[i]);
        minutes_[i]->setMaximumWidth(
            minutes_[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
        auto* label = new QLabel(text(kEventTexts[i]), this);
        label->setBuddy(minutes_[i]);
        const int row = static_cast<int>(i);
        events->addWidget(boxes_[i], row, 0);
        events->addWidget(minutes_[i], row, 1);
        events->addWidget(label, row, 2);
        connect(boxes_[i], &QCheckBox::toggled, this, &CSchedulePage::updateEnabled);
    }
    events->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(events);

    const avmoni::ScheduleValues& v = values_;
    restartTimes_->setPlainText(shownLines(v.restartTimes));
    resetTimes_->setPlainText(shownLines(v.resetTimes));
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i]->setChecked(v.*kEventFlags[i]);
        minutes_[i]->setText(QString::number(v.*kEventMinutes[i]));
    }
    // Needed although toggled is connected: setChecked(false) on a box that is already clear sends
    // no signal, and its minutes would stay editable.
    updateEnabled();
}

void CSchedulePage::updateEnabled() {
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        minutes_[i]->setEnabled(boxes_[i]->isChecked());
}

std::optional<FieldFailure> CSchedulePage::Validate() const {
    // Goes down the page and stops at the first failing field, so one failure is reported at a
    // time.
    for (QLineEdit* edit : minutes_) {
        if (auto failure =
                CheckInteger(*edit, avmoni::kScheduleMinutesMin, avmoni::kScheduleMinutesMax))
            return failure;
    }
    return std::nullopt;
}

void CSchedulePage::OnOK() {
    avmoni::ScheduleValues& v = values_;
    v.restartTimes = storedLines(*restartTimes_);
    v.resetTimes = storedLines(*resetTimes_);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        v.*kEventFlags[i] = boxes_[i]->isChecked();
        // A field that fails (only one switched off can) keeps its value.
        std::int64_t minutes = v.*kEventMinutes[i];
        (void)CheckInteger(*minutes_[i], avmoni::kScheduleMinutesMin, avmoni::kScheduleMinutesMax,
                           &minutes);
        // minutes started as the stored period, so it is now either that or a number within the
        // limits, which fits an int. With 60 stored and a switched-off field that fails, 60 is
        // written back.
        v.*kEventMinutes[i] = static_cast<int>(minutes);
    }
}

} // namespace av

/*
 * Edits the limit on repeated restarts and the chat announcement on one settings page. The
 * constructor fills the widgets from values_, the two tick boxes grey the fields that depend on
 * them, Validate() checks the two numbers, and OnOK() copies the widgets back into values_. The
 * announcement text has no check in Validate(), because its validator refuses overlong input as it
 * is typed.
 */
#include "server_monitor/supervision/qt/server_host_page.h"

#include "desktop/qt/ui_text.h"
#include "sheet/core/field_check.h"
#include "sheet/qt/field_checks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

#include <string>

namespace av {

namespace {

// The field takes no more characters than the settings keep, counted by the same rule
// (boundedServerHostSettings), so that nothing typed is cut off later. Qt's own length limit
// would count UTF-16 units instead.
class CountdownTextLimit final : public QValidator {
public:
    using QValidator::QValidator;

    // Cuts a copy to the limit and compares byte lengths: equal means that nothing was cut.
    // Invalid makes the line edit refuse the change, where Intermediate would let the overlong
    // text stand. If the limit were 3 characters, "abcd" would be cut to 3 bytes against 4 typed
    // and be refused.
    State validate(QString& input, int& /*position*/) const override {
        const std::string typed = input.toStdString();
        const std::size_t kept =
            avmoni::cutToCharacters(typed, avmoni::server_host::kCountdownTextMax).size();
        return kept == typed.size() ? Acceptable : Invalid;
    }
};

} // namespace

CServerHostPage::CServerHostPage(const avmoni::ServerHostSettings& values, QWidget* parent)
    : CPropertyPage(parent), values_(values) {
    using namespace avmoni::server_host;
    breaker_ = new QCheckBox(text("再起動の繰り返しを止める"), this);
    restarts_ = new QLineEdit(this);
    minutes_ = new QLineEdit(this);
    countdown_ =
        new QCheckBox(text("定時の再起動をチャットで予告する (5分前, 1分前, 10秒前)"), this);
    text_ = new QLineEdit(this);
    AcceptDigitsOnly(*restarts_);
    AcceptDigitsOnly(*minutes_);
    // The field is the validator's parent and so deletes it; setValidator() itself takes no
    // ownership.
    text_->setValidator(new CountdownTextLimit(text_));
    // Measured in the field's own font, so six digits fit whatever font size is in use.
    const int numberWidth =
        restarts_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12;
    restarts_->setMaximumWidth(numberWidth);
    minutes_->setMaximumWidth(numberWidth);
    connect(breaker_, &QCheckBox::toggled, this, &CServerHostPage::updateEnabled);
    connect(countdown_, &QCheckBox::toggled, this, &CServerHostPage::updateEnabled);

    auto* breakerRow = new QHBoxLayout;
    breakerRow->addSpacing(20);
    breakerRow->addWidget(minutes_);
    breakerRow->addWidget(new QLabel(text("分間に"), this));
    breakerRow->addWidget(restarts_);
    breakerRow->addWidget(
        new QLabel(text("回再起動したら，AV 起動か次の定時再起動まで待つ"), this));
    breakerRow->addStretch(1);

    auto* textRow = new QHBoxLayout;
    textRow->addSpacing(20);
    textRow->addWidget(new QLabel(text("文面"), this));
    textRow->addWidget(text_, 1);
    auto* hint = new QLabel(text("%t は残り時間 (5分, 1分, 10秒) になります。"
                                 "G リミッターが接続しているときに送られます。"),
                            this);
    hint->setWordWrap(true);
    hint->setContentsMargins(20, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(breaker_);
    layout->addLayout(breakerRow);
    layout->addSpacing(12);
    layout->addWidget(countdown_);
    layout->addLayout(textRow);
    layout->addWidget(hint);
    layout->addStretch(1);

    breaker_->setChecked(values_.crashLoopBreaker);
    restarts_->setText(QString::number(values_.crashLoopRestarts));
    minutes_->setText(QString::number(values_.crashLoopMinutes));
    countdown_->setChecked(values_.restartCountdown);
    text_->setText(QString::fromStdString(values_.countdownText));
    // setChecked() sends toggled only when the state changes, so without this call a box that
    // starts clear would leave its fields enabled.
    updateEnabled();
}

// Both numbers depend on the breaker box and the text on the countdown box. Greyed fields keep
// their contents, so ticking the box again brings them back.
void CServerHostPage::updateEnabled() {
    restarts_->setEnabled(breaker_->isChecked());
    minutes_->setEnabled(breaker_->isChecked());
    text_->setEnabled(countdown_->isChecked());
}

std::optional<FieldFailure> CServerHostPage::Validate() const {
    using namespace avmoni::server_host;
    // Minutes come first because they stand left of the restarts in the row, so the failure
    // reported is the first in reading order.
    if (auto failure = CheckInteger(*minutes_, kMinutesMin, kMinutesMax))
        return failure;
    return CheckInteger(*restarts_, kRestartsMin, kRestartsMax);
}

void CServerHostPage::OnOK() {
    using namespace avmoni::server_host;
    values_.crashLoopBreaker = breaker_->isChecked();
    // Validate() has turned away every enabled field that fails; a field that fails here is
    // disabled, and its value stays as it was.
    const auto restarts =
        sheet::checkIntegerField(restarts_->text().toStdString(), kRestartsMin, kRestartsMax);
    // Replaced only on success: with 3 stored and a disabled field that fails the check, 3
    // remains.
    if (restarts)
        values_.crashLoopRestarts = static_cast<int>(*restarts.value);
    const auto minutes =
        sheet::checkIntegerField(minutes_->text().toStdString(), kMinutesMin, kMinutesMax);
    if (minutes)
        values_.crashLoopMinutes = static_cast<int>(*minutes.value);
    values_.restartCountdown = countdown_->isChecked();
    values_.countdownText = text_->text().toStdString();
    // Runs last, over the fields just read and the values kept from before alike, so what the page
    // gives out is already bounded.
    values_ = avmoni::boundedServerHostSettings(values_);
}

} // namespace av

#include "server_monitor/glimiter/qt/glimit_page.h"

#include "desktop/qt/ui_text.h"
#include "sheet/core/field_check.h"
#include "sheet/qt/field_checks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace av {

namespace {

QString shownNumber(double value) {
    return QString::fromStdString(sheet::formatFieldNumber(value));
}

} // namespace

CGlimitPage::CGlimitPage(const avmoni::GlimitValues& values, QWidget* parent)
    : CPropertyPage(parent), values_(values) {
    enable_ = new QCheckBox(text("G リミッターを有効にする"), this);
    lower_ = new QLineEdit(this);
    upper_ = new QLineEdit(this);
    interval_ = new QLineEdit(this);
    version_ = new QLineEdit(this);
    AcceptDigitsOnly(*interval_);
    AcceptDigitsOnly(*version_);
    const int numberWidth =
        lower_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12;
    for (QLineEdit* edit : {lower_, upper_, interval_, version_})
        edit->setMaximumWidth(numberWidth);
    connect(enable_, &QCheckBox::toggled, this, &CGlimitPage::updateEnabled);

    auto* limits = new QHBoxLayout;
    limits->addWidget(new QLabel(QStringLiteral("-"), this));
    limits->addWidget(lower_);
    limits->addWidget(new QLabel(text("G ～ +"), this));
    limits->addWidget(upper_);
    limits->addWidget(new QLabel(QStringLiteral("G"), this));
    limits->addStretch(1);
    auto* interval = new QHBoxLayout;
    interval->addWidget(interval_);
    interval->addWidget(new QLabel(QStringLiteral("ms"), this));
    interval->addStretch(1);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(text("許容荷重"), this), 0, 0);
    grid->addLayout(limits, 0, 1);
    grid->addWidget(new QLabel(text("損傷間隔"), this), 1, 0);
    grid->addLayout(interval, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("NET-VERSION"), this), 2, 0);
    grid->addWidget(version_, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(enable_);
    layout->addLayout(grid);
    layout->addStretch(1);

    enable_->setChecked(values_.enabled);
    lower_->setText(shownNumber(-values_.lowerLimit + 0.0)); // -0 shows as 0
    upper_->setText(shownNumber(values_.upperLimit));
    interval_->setText(QString::number(values_.damageInterval));
    version_->setText(QString::number(values_.avVersion));
    updateEnabled();
}

void CGlimitPage::updateEnabled() {
    const bool on = enable_->isChecked();
    for (QLineEdit* edit : {lower_, upper_, interval_, version_})
        edit->setEnabled(on);
}

std::optional<FieldFailure> CGlimitPage::Validate() const {
    for (QLineEdit* edit : {lower_, upper_}) {
        if (auto failure = CheckNumber(*edit, avmoni::kGLimitFieldMin, avmoni::kGLimitFieldMax))
            return failure;
    }
    if (auto failure = CheckInteger(*interval_, 0, avmoni::kDamageIntervalMax))
        return failure;
    return CheckInteger(*version_, 0, avmoni::kAvVersionMax);
}

void CGlimitPage::OnOK() {
    values_.enabled = enable_->isChecked();
    // Validate() has turned away every enabled field that fails; a field that fails here is
    // disabled, and its value stays as it was.
    const auto limit = [](const QLineEdit& edit) {
        return sheet::checkNumberField(edit.text().toStdString(), avmoni::kGLimitFieldMin,
                                       avmoni::kGLimitFieldMax);
    };
    if (const auto lower = limit(*lower_))
        values_.lowerLimit = -*lower.value + 0.0; // held negative, shown without its sign
    if (const auto upper = limit(*upper_))
        values_.upperLimit = *upper.value;
    if (const auto interval = sheet::checkIntegerField(interval_->text().toStdString(), 0,
                                                       avmoni::kDamageIntervalMax))
        values_.damageInterval = static_cast<std::uint32_t>(*interval.value);
    if (const auto version =
            sheet::checkIntegerField(version_->text().toStdString(), 0, avmoni::kAvVersionMax))
        values_.avVersion = static_cast<std::uint32_t>(*version.value);
}

} // namespace av

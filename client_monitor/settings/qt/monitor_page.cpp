/*
 * Edits the capture address, the server port and the checksum switch. The constructor fills the
 * widgets from the shared values, Validate reports a port outside the permitted range, and OnOK
 * writes back. Both use the same limits, so they agree on what a valid port is.
 */
#include "client_monitor/settings/qt/monitor_page.h"

#include "client_monitor/settings/qt/config_sheet_texts.h"
#include "desktop/qt/ui_text.h"
#include "sheet/qt/field_checks.h"
#include "sheet/qt/interface_address_combo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace av {

CMonitorPage::CMonitorPage(avclnt::SheetValues& values,
                           std::span<const std::uint32_t> interfaceAddresses, QWidget* parent)
    : CPropertyPage(parent), values_(values) {
    addresses_ = new CInterfaceAddressCombo(avclnt::kInterfaceChoiceCount, this);
    port_ = new QLineEdit(this);
    AcceptDigitsOnly(*port_);
    // Wide enough for about nine digits in the current font; this limits the width only, not the
    // length of the input.
    port_->setMaximumWidth(port_->fontMetrics().horizontalAdvance(QStringLiteral("000000000")));
    checksum_ = new QCheckBox(text(config_ui::kChecksum), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(text(config_ui::kAddressLabel), this), 0, 0, 1, 2);
    grid->addWidget(addresses_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(text(config_ui::kPortLabel), this), 2, 0);
    grid->addWidget(port_, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(checksum_);
    layout->addStretch(1);

    addresses_->Fill(interfaceAddresses, values_.useIP);
    port_->setText(QString::number(values_.port));
    checksum_->setChecked(values_.checksum);
}

std::optional<FieldFailure> CMonitorPage::Validate() const {
    return CheckInteger(*port_, avclnt::kPortFieldMin, avclnt::kPortFieldMax);
}

void CMonitorPage::OnOK() {
    values_.useIP = addresses_->Chosen();
    std::int64_t port = values_.port;
    // CheckInteger returns a failure or nothing, so the negation means the text passed. A rejected
    // text keeps the old port. The cast needs kPortFieldMax to fit in 16 bits, or larger numbers
    // would wrap.
    if (!CheckInteger(*port_, avclnt::kPortFieldMin, avclnt::kPortFieldMax, &port))
        values_.port = static_cast<std::uint16_t>(port);
    values_.checksum = checksum_->isChecked();
}

} // namespace av

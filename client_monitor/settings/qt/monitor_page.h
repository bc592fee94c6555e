#pragma once
// CMonitorPage: the settings sheet's page "モニター設定": the local address to capture on (at
// most 8 of the interface table; a loopback address is refused), the game server's port and
// the checksum switch.

#include "client_monitor/settings/core/avclnt_sheet_values.h"
#include "sheet/qt/property_page.h"

#include <cstdint>
#include <span>

class QCheckBox;
class QLineEdit;

namespace av {

class CInterfaceAddressCombo;

class CMonitorPage : public CPropertyPage {
    Q_OBJECT
public:
    // Edits UseIP, Port and Checksum of `values`, which outlives the page. `interfaceAddresses`
    // are the raw addresses of the interface table, in its order.
    CMonitorPage(avclnt::SheetValues& values, std::span<const std::uint32_t> interfaceAddresses,
                 QWidget* parent = nullptr);

    std::optional<FieldFailure> Validate() const override;
    void OnOK() override;

    CInterfaceAddressCombo& AddressList() const { return *addresses_; }
    QLineEdit& PortEdit() const { return *port_; }
    QCheckBox& ChecksumBox() const { return *checksum_; }

private:
    avclnt::SheetValues& values_;
    CInterfaceAddressCombo* addresses_ = nullptr;
    QLineEdit* port_ = nullptr;
    QCheckBox* checksum_ = nullptr;
};

} // namespace av

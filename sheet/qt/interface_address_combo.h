#pragma once
// CInterfaceAddressCombo: the drop-down list from which a settings page chooses the local
// address to watch. It lists at most `maxCount` addresses of the interface table (4 in the
// server monitor, 8 in the client monitor), or the single entry "IP address not found"; a
// loopback address that the user chooses is refused with "ループバックIPアドレスは指定できま
// せん" and the first entry is selected instead.

#include "sheet/core/interface_choices.h"

#include <QComboBox>

#include <cstddef>
#include <cstdint>
#include <span>

namespace av {

class CInterfaceAddressCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CInterfaceAddressCombo(std::size_t maxCount, QWidget* parent = nullptr);

    // Lists the addresses (raw, in table order) and selects the stored index; an index the list
    // does not reach selects the first entry.
    void Fill(std::span<const std::uint32_t> addresses, int storedIndex);

    // The index of the chosen entry (0 with "IP address not found").
    int Chosen() const;
    bool AddressesFound() const { return addressesFound_; }
    std::size_t MaxCount() const { return maxCount_; }

private:
    void onActivated(int index);

    std::size_t maxCount_;
    bool addressesFound_ = false;
};

} // namespace av

#include "sheet/qt/interface_address_combo.h"

#include "sheet/qt/sheet_message.h"

#include <algorithm>

namespace av {

CInterfaceAddressCombo::CInterfaceAddressCombo(std::size_t maxCount, QWidget* parent)
    : QComboBox(parent), maxCount_(maxCount) {
    connect(this, &QComboBox::activated, this, &CInterfaceAddressCombo::onActivated);
}

void CInterfaceAddressCombo::Fill(std::span<const std::uint32_t> addresses, int storedIndex) {
    const sheet::InterfaceChoices choices =
        sheet::makeInterfaceChoices(addresses, maxCount_, storedIndex);
    clear();
    for (const std::string& text : choices.texts)
        addItem(QString::fromStdString(text));
    setCurrentIndex(choices.selected);
    addressesFound_ = choices.addressesFound;
}

int CInterfaceAddressCombo::Chosen() const {
    return std::max(currentIndex(), 0);
}

void CInterfaceAddressCombo::onActivated(int index) {
    if (!sheet::isLoopbackChoice(itemText(index).toStdString()))
        return;
    SheetMessage(this,
                 QString::fromUtf8(sheet::kLoopbackRefusedMessage.data(),
                                   static_cast<qsizetype>(sheet::kLoopbackRefusedMessage.size())));
    setCurrentIndex(0);
}

} // namespace av

#pragma once
// CBootconfPage: the settings sheet's first page, "起動設定": the game folder and user name the
// server is started with, which of its programs, the address to watch and the server's port,
// the pop-up duty and its period in seconds, start-up and restart options, the checksum, and
// the log page's switches with the chat log. The period is edited only while
// "エラーダイアログを自動で閉じる" is ticked. "チート警告を表示" is carried, never shown.

#include "server_monitor/settings/core/bootconf_values.h"
#include "sheet/qt/property_page.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace av {

class CInterfaceAddressCombo;

class CBootconfPage : public CPropertyPage {
    Q_OBJECT
public:
    // At most this many addresses of the interface table are offered.
    static constexpr std::size_t kAddressCount = 4;

    // The check boxes, in the page's order.
    enum Check {
        kResolveName,
        kCloseErrorDialog,
        kStartUp,
        kMinimizeAV,
        kCheckRunning,
        kChecksum,
        kDisplayLogin,
        kDisplayJoin,
        kCreateLogfile,
        kChatLog,
        kCheatCheck,
        kCheckCount
    };

    // `interfaceAddresses` are the raw addresses of the interface table, in its order.
    CBootconfPage(const avmoni::BootconfValues& values,
                  std::span<const std::uint32_t> interfaceAddresses, QWidget* parent = nullptr);

    // The values as filled, or as taken by the last OnOK.
    const avmoni::BootconfValues& Values() const { return values_; }
    // The game-folder field as it reads now, saved or not.
    QString FolderText() const;

    std::optional<FieldFailure> Validate() const override;
    void OnOK() override;

    // "...": the folder browser, starting at the folder typed; a chosen folder replaces it.
    void OnBrowse();

    QLineEdit& FolderEdit() const { return *folder_; }
    QPushButton& BrowseButton() const { return *browse_; }
    QLineEdit& HandleEdit() const { return *handle_; }
    QRadioButton& ExeTypeButton(int exeType) const;
    CInterfaceAddressCombo& AddressList() const { return *addresses_; }
    QLineEdit& PortEdit() const { return *port_; }
    QLineEdit& SecondsEdit() const { return *seconds_; }
    QCheckBox& CheckBox(Check which) const { return *checks_[static_cast<std::size_t>(which)]; }

private:
    void fill(std::span<const std::uint32_t> interfaceAddresses);
    void updateSecondsEnabled();

    avmoni::BootconfValues values_;
    QLineEdit* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* handle_ = nullptr;
    QButtonGroup* exeTypes_ = nullptr;
    CInterfaceAddressCombo* addresses_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLineEdit* seconds_ = nullptr;
    std::array<QCheckBox*, kCheckCount> checks_{};
};

} // namespace av

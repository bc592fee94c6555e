#pragma once
// CIpfilterPage: the settings sheet's page "拒否リスト": the deny list as rows of address, mask
// and comment. An address and a mask typed as four octets, with a comment, are added as a row
// ("リストに追加", only with a mask of leading one bits); the selected rows are deleted
// ("選択IPを削除", or Delete in the list); a clicked row is copied back into the fields for
// editing. Entries whose address is no valid one (or 0.0.0.0) are not shown, and drop out of
// the list when the sheet is accepted after this page was opened.
//
// Comments are kept as the game's bytes (the user names of banned hosts); a comment typed here
// is stored the same way.

#include "server_monitor/denylist/core/ban_durations.h"
#include "server_monitor/denylist/core/deny_list_file.h"
#include "sheet/qt/property_page.h"

#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace av {

class CIPAddressCtrl;

class CIpfilterPage : public CPropertyPage {
    Q_OBJECT
public:
    enum Column { kAddressColumn, kMaskColumn, kCommentColumn, kExpiryColumn };

    // `expiries`: the timed entries' ends, shown in the column "期限" ("無期限" for the rest).
    explicit CIpfilterPage(std::vector<DenyEntry> entries, DenyExpiries expiries = {},
                           QWidget* parent = nullptr);

    // The list as filled, or as the rows stood at the last OnOK.
    const std::vector<DenyEntry>& Entries() const { return entries_; }
    // The rows as they stand now, in row order.
    std::vector<DenyEntry> RowEntries() const;

    void OnOK() override;

    // "リストに追加".
    void OnAdd();
    // "選択IPを削除".
    void OnDelete();

    CIPAddressCtrl& AddressField() const { return *address_; }
    CIPAddressCtrl& MaskField() const { return *mask_; }
    QLineEdit& CommentEdit() const { return *comment_; }
    QPushButton& AddButton() const { return *add_; }
    QPushButton& DeleteButton() const { return *delete_; }
    QTreeWidget& List() const { return *list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appendRow(const DenyEntry& entry);
    void resetFields();
    void copyRowToFields(const QTreeWidgetItem* item);

    std::vector<DenyEntry> entries_;
    DenyExpiries expiries_;
    CIPAddressCtrl* address_ = nullptr;
    CIPAddressCtrl* mask_ = nullptr;
    QLineEdit* comment_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

} // namespace av

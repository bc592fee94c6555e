/*
 * Shows the deny list as a table with input fields above it, and turns the table back into entries
 * when the sheet is accepted. The constructor fills the rows from entries_; from then on the rows
 * are the working copy, which OnAdd and OnDelete change and OnOK writes back. A row carries its
 * entry twice: as display text, and under kStoredRole as the stored values that RowEntries reads.
 * Choosing a row copies it into the fields, but editing the fields changes no row, since OnAdd
 * appends a new one.
 */
#include "server_monitor/denylist/qt/ipfilter_page.h"

#include "capture/core/raw_address.h"
#include "common/game_text.h"
#include "common/time_format.h"
#include "desktop/qt/ui_text.h"
#include "server_monitor/denylist/core/filter_address.h"
#include "server_monitor/traffic/qt/page_list.h"
#include "sheet/qt/ip_address_ctrl.h"
#include "sheet/qt/sheet_message.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace av {

namespace {

constexpr const char* kBadMaskMessage = "サブネットマスクが不正です";
constexpr int kAddressColumnWidth = 100; // design pixels, as the other pages' lists
constexpr int kMaskColumnWidth = 100;
// Each row keeps its entry's texts as stored (the comment as game bytes).
constexpr int kStoredRole = Qt::UserRole;

QString fromBytes(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

} // namespace

CIpfilterPage::CIpfilterPage(std::vector<DenyEntry> entries, DenyExpiries expiries,
                             QWidget* parent)
    : CPropertyPage(parent), entries_(std::move(entries)), expiries_(std::move(expiries)) {
    address_ = new CIPAddressCtrl(this);
    mask_ = new CIPAddressCtrl(this);
    comment_ = new QLineEdit(this);
    add_ = new QPushButton(text("リストに追加"), this);
    delete_ = new QPushButton(text("選択IPを削除"), this);
    connect(add_, &QPushButton::clicked, this, &CIpfilterPage::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CIpfilterPage::OnDelete);

    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderLabels(
        {text("IPアドレス"), text("サブネットマスク"), text("コメント"), text("期限")});
    const QFontMetrics metrics(list_->font());
    list_->header()->resizeSection(kAddressColumn,
                                   fontScaledColumnWidth(metrics, kAddressColumnWidth));
    list_->header()->resizeSection(kMaskColumn, fontScaledColumnWidth(metrics, kMaskColumnWidth));
    list_->header()->setStretchLastSection(true);
    // Mouse presses in the list's area go to its viewport and not to the tree widget itself, so
    // the filter has to sit there.
    list_->viewport()->installEventFilter(this);
    // Both signals are needed: the current item also changes by keyboard, while a click on the row
    // that is already current, for example after the fields were reset, raises only itemClicked.
    connect(list_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { copyRowToFields(current); });
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { copyRowToFields(item); });
    // Delete in the list deletes the selected rows.
    auto* deleteKey = new QAction(list_);
    deleteKey->setShortcut(QKeySequence::Delete);
    // Limited to the list having the focus, so that Delete pressed in an input field edits its
    // text and removes no rows.
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteKey, &QAction::triggered, this, &CIpfilterPage::OnDelete);
    list_->addAction(deleteKey);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(text("拒否IPアドレス"), this), 0, 0);
    fields->addWidget(address_, 0, 1);
    fields->addWidget(new QLabel(text("サブネットマスク"), this), 1, 0);
    fields->addWidget(mask_, 1, 1);
    fields->addWidget(new QLabel(text("コメント"), this), 2, 0);
    fields->addWidget(comment_, 2, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(list_, 1);

    for (const DenyEntry& entry : entries_) {
        if (isListableDenyAddress(entry.address))
            appendRow(entry);
    }
    resetFields();
}

void CIpfilterPage::appendRow(const DenyEntry& entry) {
    // Giving the list as parent appends the item as the last row and makes the list its owner.
    auto* item = new QTreeWidgetItem(list_);
    item->setText(kAddressColumn, fromBytes(entry.address));
    item->setText(kMaskColumn, fromBytes(entry.mask));
    item->setText(kCommentColumn, QString::fromStdString(gameText(entry.comment)));
    item->setData(kAddressColumn, kStoredRole, fromBytes(entry.address));
    item->setData(kMaskColumn, kStoredRole, fromBytes(entry.mask));
    // Kept as a QByteArray because a QString built from these bytes would read them as UTF-8 and
    // replace whatever is not valid there.
    item->setData(kCommentColumn, kStoredRole,
                  QByteArray(entry.comment.data(), static_cast<qsizetype>(entry.comment.size())));
    // A timed entry shows when it ends; a row added here is permanent.
    const auto expiry = expiries_.find({entry.address, entry.mask});
    item->setText(kExpiryColumn,
                  expiry == expiries_.end()
                      ? text("無期限")
                      : QString::fromStdString(formatLocalTime("%Y-%m-%d %H:%M", expiry->second)));
}

// Reads the stored values and not the shown texts, so a comment leaves the page byte for byte as
// it came in.
std::vector<DenyEntry> CIpfilterPage::RowEntries() const {
    std::vector<DenyEntry> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        const QByteArray comment = item->data(kCommentColumn, kStoredRole).toByteArray();
        rows.push_back(
            {item->data(kAddressColumn, kStoredRole).toString().toStdString(),
             item->data(kMaskColumn, kStoredRole).toString().toStdString(),
             std::string(comment.constData(), static_cast<std::size_t>(comment.size()))});
    }
    return rows;
}

// Until this runs, Entries() still gives the list the page was filled with, so edits are dropped
// when the sheet is left without accepting.
void CIpfilterPage::OnOK() {
    entries_ = RowEntries();
}

void CIpfilterPage::resetFields() {
    address_->ClearAddress();
    mask_->SetAddress(rawAddress(255, 255, 255, 255));
    comment_->clear();
}

void CIpfilterPage::copyRowToFields(const QTreeWidgetItem* item) {
    // The current item becomes null when the list loses its last row; the fields then keep their
    // text.
    if (!item)
        return;
    address_->SetAddressText(item->text(kAddressColumn));
    mask_->SetAddressText(item->text(kMaskColumn));
    comment_->setText(item->text(kCommentColumn));
}

void CIpfilterPage::OnAdd() {
    std::array<std::uint8_t, 4> mask{};
    mask_->GetAddress(mask);
    if (!isContiguousMask(rawAddress(mask[0], mask[1], mask[2], mask[3]))) {
        SheetMessage(this, text(kBadMaskMessage));
        return;
    }
    // The typed comment is converted from display text to game bytes, the reverse of what
    // appendRow does to show it.
    appendRow({address_->Text().toStdString(), mask_->Text().toStdString(),
               gameTextFromDisplay(comment_->text().toStdString())});
    list_->scrollToItem(list_->topLevelItem(list_->topLevelItemCount() - 1));
    resetFields();
}

void CIpfilterPage::OnDelete() {
    std::vector<int> selected;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        if (list_->topLevelItem(i)->isSelected())
            selected.push_back(i);
    }
    // Done before the check for an empty selection, so the focus moves from the button to the list
    // even when there is nothing to delete.
    list_->setFocus(Qt::OtherFocusReason);
    if (selected.empty())
        return;
    // From the bottom, so the indices of the rows still to go stay put.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        delete list_->takeTopLevelItem(*it);
    // The row that now stands where the last deleted one stood, or the last row.
    const int count = list_->topLevelItemCount();
    if (count == 0)
        return;
    // With rows 0 to 5, deleting 1, 3 and 4 gives 4 - 3 + 1 = 2, where the former row 5 now
    // stands. Deleting 4 and 5 gives 5 - 2 + 1 = 4, which is past the end and is cut to the last
    // row, 3.
    const int next = std::min(selected.back() - static_cast<int>(selected.size()) + 1, count - 1);
    QTreeWidgetItem* item = list_->topLevelItem(next);
    // If the row was not current yet, this also raises currentItemChanged, which copies it into
    // the fields.
    list_->setCurrentItem(item);
    item->setSelected(true);
}

bool CIpfilterPage::eventFilter(QObject* watched, QEvent* event) {
    // A click on the empty part of the list starts a new row in the fields.
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event's position is relative to the viewport, which is what itemAt expects, so no
        // mapping is needed.
        if (!list_->itemAt(mouse->position().toPoint()))
            resetFields();
    }
    // The press is only watched here and goes on to the base class, whether or not the fields were
    // reset.
    return CPropertyPage::eventFilter(watched, event);
}

} // namespace av

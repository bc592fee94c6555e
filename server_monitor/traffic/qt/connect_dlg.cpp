#include "server_monitor/traffic/qt/connect_dlg.h"

#include "common/clock.h"
#include "common/game_text.h"
#include "common/profile.h"
#include "server_monitor/traffic/core/list_layouts.h"
#include "server_monitor/traffic/qt/page_list.h"
#include "server_monitor/traffic/qt/traffic_commands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace av {

namespace {

struct ColumnSpec {
    ColumnAlign align;
    int width;
    ConnectCompare compare;
};

constexpr std::array<ColumnSpec, kConnectColumnCount> kColumns{{
    {ColumnAlign::Left, 60, ConnectCompare::TextReversed}, // 接続時間
    {ColumnAlign::Left, 78, ConnectCompare::UnknownLast},  // ユーザー名
    {ColumnAlign::Left, 102, ConnectCompare::Address},     // IPアドレス
    {ColumnAlign::Left, 131, ConnectCompare::Text},        // ホスト名
    {ColumnAlign::Right, 42, ConnectCompare::Number},      // ポート
    {ColumnAlign::Left, 55, ConnectCompare::Text},         // 状態
    {ColumnAlign::Center, 28, ConnectCompare::Number},     // IFF
    {ColumnAlign::Left, 120, ConnectCompare::Text},        // 機体
    {ColumnAlign::Left, 120, ConnectCompare::Text},        // 収録パック
}};

QString display(std::string_view gameBytes) {
    return utf8(gameText(gameBytes));
}

} // namespace

CConnectDlg::CConnectDlg(const ConnectionTable& table, ClearEntry clearEntry, const Clock& clock,
                         SettingsSection layoutSection, QWidget* parent)
    : QWidget(parent), table_(table), clearEntry_(std::move(clearEntry)), clock_(clock),
      layout_(layoutSection) {
    list_ = new CListCtrlEx(this);
    setUpPageList(
        *list_, kConnectColumnHeadings,
        [](int k) {
            const ColumnSpec& c = kColumns[static_cast<std::size_t>(k)];
            return PageColumn{c.align, c.width};
        },
        kConnectUser);
    list_->SetSortIcon(true);
    list_->SetSortColumnTint(true);
    layout_.restoreListState(*list_, avmoni::list_layout::kKey);
    const int state = list_->GetSortState();
    if (state > 0) {
        sortColumn_ = state - 1;
        direction_ = 1;
    } else if (state < 0) {
        sortColumn_ = -state - 1;
        direction_ = -1;
    }
    connect(list_, &CListCtrlEx::columnClicked, this, &CConnectDlg::onColumnClicked);

    menu_ = new QMenu(this);
    deleteAction_ = menu_->addAction(QString::fromUtf8(avmoni_ui::kTextDelete));
    deleteAction_->setShortcut(QKeySequence(Qt::Key_Delete));
    deleteAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    deleteAction_->setData(avmoni_ui::kCmdDeleteConnection);
    connect(deleteAction_, &QAction::triggered, this, &CConnectDlg::DeleteSelected);
    copyAction_ = menu_->addAction(QString::fromUtf8(avmoni_ui::kTextCopyHostName));
    copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copyAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    copyAction_->setData(avmoni_ui::kCmdCopyAddressOrHost);
    connect(copyAction_, &QAction::triggered, this, &CConnectDlg::CopyHostName);
    addAction(deleteAction_);
    addAction(copyAction_);
    connect(list_, &CListCtrlEx::contextMenuRequested, this,
            [this](const QPoint& globalPos) { menu_->popup(globalPos); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);

    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &CConnectDlg::Refresh);
    timer_.start();
}

CConnectDlg::~CConnectDlg() {
    timer_.stop();
    layout_.saveListState(*list_, avmoni::list_layout::kKey);
}

void CConnectDlg::Refresh() {
    if (!isVisible())
        return;
    // Nobody listed before or now: nothing to do.
    if (list_->GetItemCount() == 0 &&
        std::none_of(table_.entries().begin(), table_.entries().end(),
                     [](const ConnectionEntry& entry) { return isListedConnection(entry); }))
        return;
    const std::int64_t now = clock_.nowSeconds();

    std::array<bool, kConnectionCount> selected{};
    for (int row : list_->GetSelectedItems()) {
        const int entry = EntryOfRow(row);
        if (entry >= 0)
            selected[static_cast<std::size_t>(entry)] = true;
    }
    const std::vector<std::intptr_t> inView = list_->GetItemDataInView();

    // The rows are updated where they are, so the view draws again only the cells that changed
    // and stays on the rows the user scrolled to: the rows of connections that went are
    // removed, the others rewritten (unchanged texts reach nobody), new ones added at the end.
    for (int row = list_->GetItemCount() - 1; row >= 0; --row) {
        const int entry = EntryOfRow(row);
        if (entry < 0 || !isListedConnection(table_[static_cast<std::size_t>(entry)]))
            list_->DeleteItem(row);
    }
    std::array<QString, kConnectColumnCount> cells;
    for (std::size_t i = 0; i < kConnectionCount; ++i) {
        const ConnectionEntry& entry = table_[i];
        if (!isListedConnection(entry))
            continue;
        const auto texts = connectionRowTexts(entry, now);
        RowBytes& shown = shownBytes_[i];
        int row = list_->FindItemByData(static_cast<std::intptr_t>(i));
        const auto keyColumn = static_cast<std::size_t>(sortColumn_);
        bool keyChanged = sortColumn_ != keysColumn_;
        if (row < 0) {
            for (std::size_t c = 0; c < kConnectColumnCount; ++c)
                cells[c] = display(texts[c]);
            row = list_->UpdateItemByData(static_cast<std::intptr_t>(i), cells);
            shown = texts;
            keyChanged = true;
        } else {
            // Most cells show the same bytes as a second ago: those are not converted again.
            for (std::size_t c = 0; c < kConnectColumnCount; ++c) {
                if (texts[c] == shown[c])
                    continue;
                cells[c] = display(texts[c]);
                list_->SetItemText(row, static_cast<int>(c), cells[c]);
                shown[c] = texts[c];
                keyChanged = keyChanged || c == keyColumn;
            }
        }
        if (keyChanged)
            keys_[i] = ConnectSortKey(list_->GetItemText(row, sortColumn_).left(kSortKeyLength));
    }

    keysColumn_ = sortColumn_;
    list_->SortItems(&CConnectDlg::compareRows, reinterpret_cast<std::intptr_t>(this));

    // The selection stayed with its rows; the focus goes to the last selected row, or to none,
    // as when the rows were made afresh.
    int focus = -1;
    for (int row = 0; row < list_->GetItemCount(); ++row) {
        const int entry = EntryOfRow(row);
        if (entry >= 0 && selected[static_cast<std::size_t>(entry)]) {
            list_->SetItemSelected(row, true);
            focus = row;
        }
    }
    if (list_->GetFocusedItem() != focus) {
        if (focus >= 0)
            list_->SetFocusedItem(focus);
        else
            list_->ClearFocusedItem();
    }
    list_->KeepInView(inView);
}

int CConnectDlg::compareRows(std::intptr_t item1, std::intptr_t item2, std::intptr_t param) {
    const auto* page = reinterpret_cast<const CConnectDlg*>(param);
    const auto index = [](std::intptr_t item) {
        return static_cast<std::size_t>(std::clamp<std::intptr_t>(item, 0, kConnectionCount - 1));
    };
    return compareConnectKeys(kColumns[static_cast<std::size_t>(page->sortColumn_)].compare,
                              page->keys_[index(item1)], page->keys_[index(item2)],
                              page->direction_);
}

void CConnectDlg::onColumnClicked(int column) {
    if (column < 0 || column >= static_cast<int>(kConnectColumnCount))
        return;
    if (column == sortColumn_) {
        direction_ = direction_ == -1 ? 1 : -1;
    } else {
        sortColumn_ = column;
        direction_ = 1;
    }
    Refresh();
}

int CConnectDlg::EntryOfRow(int row) const {
    if (row < 0 || row >= list_->GetItemCount())
        return -1;
    const std::intptr_t data = list_->GetItemData(row);
    if (data < 0 || data >= static_cast<std::intptr_t>(kConnectionCount))
        return -1;
    return static_cast<int>(data);
}

const ConnectionEntry* CConnectDlg::SelectedEntry() const {
    const auto rows = list_->GetSelectedItems();
    if (rows.empty())
        return nullptr;
    const int entry = EntryOfRow(*std::min_element(rows.begin(), rows.end()));
    return entry < 0 ? nullptr : &table_[static_cast<std::size_t>(entry)];
}

void CConnectDlg::DeleteSelected() {
    const std::size_t count = list_->GetSelectedItems().size();
    for (std::size_t n = 0; n < count; ++n) {
        const auto rows = list_->GetSelectedItems();
        if (rows.empty())
            break;
        const int row = *std::min_element(rows.begin(), rows.end());
        const int entry = EntryOfRow(row);
        list_->DeleteItem(row);
        if (entry >= 0)
            clearEntry_(static_cast<std::size_t>(entry));
    }
}

void CConnectDlg::CopyHostName() {
    const auto rows = list_->GetSelectedItems();
    if (rows.empty())
        return;
    const QString host =
        list_->GetItemText(*std::min_element(rows.begin(), rows.end()), kConnectHost)
            .left(static_cast<qsizetype>(HostName::kCapacity));
    QGuiApplication::clipboard()->setText(host);
}

void CConnectDlg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

void CConnectDlg::keyPressEvent(QKeyEvent* event) {
    if (!swallowDialogKeys(event))
        QWidget::keyPressEvent(event);
}

} // namespace av

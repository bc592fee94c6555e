#include "server_monitor/traffic/qt/monitor_dlg.h"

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
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace av {

namespace {

struct ColumnSpec {
    ColumnAlign align;
    int width;
};

constexpr std::array<ColumnSpec, kEventColumnCount> kColumns{{
    {ColumnAlign::Left, 50},   // 時刻
    {ColumnAlign::Left, 70},   // ユーザー名
    {ColumnAlign::Left, 100},  // IPアドレス
    {ColumnAlign::Right, 42},  // ポート
    {ColumnAlign::Center, 28}, // IFF
    {ColumnAlign::Left, 100},  // 機体
    {ColumnAlign::Left, 100},  // 収録パック
    {ColumnAlign::Left, 102},  // スタートポジション
}};

constexpr int kUserColumn = 1;
constexpr int kAddressColumn = 2;
constexpr int kAddressTextLength = 15;

} // namespace

CMonitorDlg::CMonitorDlg(const MonitorLog& log, SettingsSection layoutSection, QWidget* parent)
    : QWidget(parent), log_(log), layout_(layoutSection) {
    list_ = new CListCtrlEx(this);
    setUpPageList(
        *list_, kEventColumnHeadings,
        [](int k) {
            const ColumnSpec& c = kColumns[static_cast<std::size_t>(k)];
            return PageColumn{c.align, c.width};
        },
        kUserColumn);
    list_->SetSortIcon(false);
    list_->SetSortColumnTint(false);
    layout_.restoreListState(*list_, avmoni::list_layout::kKey);

    menu_ = new QMenu(this);
    copyAction_ = menu_->addAction(QString::fromUtf8(avmoni_ui::kTextCopyAddress));
    copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copyAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    copyAction_->setData(avmoni_ui::kCmdCopyAddressOrHost);
    connect(copyAction_, &QAction::triggered, this, &CMonitorDlg::CopyAddress);
    addAction(copyAction_);
    connect(list_, &CListCtrlEx::contextMenuRequested, this,
            [this](const QPoint& globalPos) { menu_->popup(globalPos); });

    // A list at its end stays there when its range grows for another reason than a new row (the
    // horizontal bar appearing with the vertical one shortens the view by a line).
    QScrollBar* bar = list_->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (bar->value() == lastMaximum_)
            bar->setValue(max);
        lastMaximum_ = max;
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
}

CMonitorDlg::~CMonitorDlg() {
    // The list's scroll bar still reports range changes while QWidget tears the children down,
    // after this object is gone.
    list_->verticalScrollBar()->disconnect(this);
    layout_.saveListState(*list_, avmoni::list_layout::kKey);
}

void CMonitorDlg::AddRow(const EventRow& row) {
    // The view brings its scroll range up to date only when it next lays out its rows; rows added
    // earlier in this pass of the event loop must count, so lay them out now.
    list_->doItemsLayout();
    QScrollBar* bar = list_->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();

    // A LOGIN of the watch list is marked before its time, the one column no command reads.
    const std::string time = (row.marked ? std::string(kWatchedRowMark) : std::string()) +
                             gameText(row.columns[0]);
    const int index = list_->InsertItem(list_->GetItemCount(), utf8(time));
    for (int c = 1; c < static_cast<int>(kEventColumnCount); ++c)
        list_->SetItemText(index, c, utf8(gameText(row.columns[static_cast<std::size_t>(c)])));

    if (atEnd) {
        list_->doItemsLayout();
        list_->scrollToBottom();
    }
    while (list_->GetItemCount() > static_cast<int>(log_.rows().size()))
        list_->DeleteItem(0);
}

int CMonitorDlg::SelectedRow() const {
    const auto rows = list_->GetSelectedItems();
    return rows.empty() ? -1 : *std::min_element(rows.begin(), rows.end());
}

void CMonitorDlg::CopyAddress() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    QGuiApplication::clipboard()->setText(
        list_->GetItemText(row, kAddressColumn).left(kAddressTextLength));
}

void CMonitorDlg::keyPressEvent(QKeyEvent* event) {
    if (!swallowDialogKeys(event))
        QWidget::keyPressEvent(event);
}

} // namespace av

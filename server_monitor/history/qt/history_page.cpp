/*
 * Searches the player history off the interface thread and shows the sessions, user totals and
 * bans found. Search reads the fields, start runs the query on a worker, and the worker posts its
 * outcome back, where showOutcome fills the tables and a waiting query is started. The row menus
 * look up their data by row number in shownSessions_ and shownBans_, so these must stay in the
 * order of the table rows. A ban or its lifting from a menu is followed by a new search, which
 * refreshes the lists.
 */
#include "server_monitor/history/qt/history_page.h"

#include "common/clock.h"
#include "common/game_text.h"
#include "common/time_format.h"
#include "desktop/qt/ui_text.h"
#include "server_monitor/history/core/history_lines.h"
#include "server_monitor/denylist/qt/deny_host_command.h"
#include "server_monitor/history/core/ipv4_range.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <cstdio>

namespace av {

namespace {

// The order of the headings in these three arrays must match the column numbers showOutcome passes
// to setItem.
constexpr std::array<const char*, 7> kSessionColumns{
    "ログイン", "ログアウト", "時間", "ユーザー名", "IPアドレス", "ホスト名", "機体"};
constexpr std::array<const char*, 3> kUserColumns{"ユーザー名", "セッション", "合計時間"};
constexpr std::array<const char*, 7> kBanColumns{"日時",   "IPアドレス", "サブネットマスク", "コメント",
                                                 "期限", "禁止",       "解除"};
constexpr const char* kUnbanLabel = "アクセス禁止を解除(&U)";
constexpr const char* kWatchLabel = "監視リストに追加(&W)";
// Bans listed at most, newest first.
constexpr std::size_t kBansShown = 200;

// The three reserved values get a label of their own; any other text is shown as it is stored.
QString whoText(std::string_view by) {
    if (by == kByWindow)
        return text("ウィンドウ");
    if (by == kByConsole)
        return text("コンソール");
    if (by == kByExpiry)
        return text("期限切れ");
    return QString::fromStdString(std::string(by));
}
constexpr const char* kSearchHint = "ユーザー名の一部、IPアドレスまたはネットワーク (A.B.C.D/N)";
constexpr const char* kSearchLabel = "検索(&S)";
constexpr const char* kFromLabel = "開始日";
constexpr const char* kToLabel = "終了日";
constexpr const char* kNoHistory = "履歴はありません (履歴ファイルを開けませんでした)";
constexpr const char* kDateFormat = "yyyy-MM-dd";

QString gameQString(std::string_view bytes) {
    return QString::fromStdString(gameText(bytes));
}

QString timeText(std::int64_t time) {
    return QString::fromStdString(formatLocalTime(kHistoryTimePattern, time));
}

// `headings` must hold at least `count` entries. The table belongs to `parent` and starts without
// rows.
QTableWidget* makeTable(QWidget* parent, const char* const* headings, int count) {
    auto* table = new QTableWidget(0, count, parent);
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << text(headings[i]);
    table->setHorizontalHeaderLabels(labels);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    // Column widths from the first rows only: measuring a thousand rows' texts would hold the
    // interface thread for tens of milliseconds.
    table->horizontalHeader()->setResizeContentsPrecision(50);
    table->setWordWrap(false);
    return table;
}

QTableWidgetItem* item(const QString& value, bool right = false) {
    auto* cell = new QTableWidgetItem(value);
    if (right)
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

} // namespace

// Hours are not wrapped into days: 90061 seconds give "25:01:01". A negative duration is shown as
// zero.
QString historyDurationText(std::int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return QString::fromLatin1(buffer);
}

// The history file is not opened here. The first search does that on its own thread, so building
// the page doesn't wait for the disk.
CHistoryPage::CHistoryPage(std::filesystem::path file, const Clock& clock, QWidget* parent)
    : QWidget(parent), file_(std::move(file)), clock_(clock) {
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(text(kSearchHint));
    field_->setClearButtonEnabled(true);
    const QDate today = QDate::currentDate();
    fromOn_ = new QCheckBox(text(kFromLabel), this);
    from_ = new QDateEdit(today.addDays(-7), this);
    toOn_ = new QCheckBox(text(kToLabel), this);
    to_ = new QDateEdit(today, this);
    for (QDateEdit* date : {from_, to_}) {
        date->setDisplayFormat(QString::fromLatin1(kDateFormat));
        date->setCalendarPopup(true);
        // The date fields start disabled to agree with their unticked boxes; the toggled signals
        // below keep the two in step.
        date->setEnabled(false);
    }
    connect(fromOn_, &QCheckBox::toggled, from_, &QWidget::setEnabled);
    connect(toOn_, &QCheckBox::toggled, to_, &QWidget::setEnabled);
    searchButton_ = new QPushButton(text(kSearchLabel), this);
    connect(searchButton_, &QPushButton::clicked, this, &CHistoryPage::Search);
    connect(field_, &QLineEdit::returnPressed, this, &CHistoryPage::Search);

    sessions_ = makeTable(this, kSessionColumns.data(), static_cast<int>(kSessionColumns.size()));
    users_ = makeTable(this, kUserColumns.data(), static_cast<int>(kUserColumns.size()));
    summary_ = new QLabel(this);
    bans_ = makeTable(this, kBanColumns.data(), static_cast<int>(kBanColumns.size()));
    for (QTableWidget* table : {sessions_, bans_})
        table->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view reports this position in viewport coordinates, so both rowAt and the mapping to
    // the screen use the viewport. rowAt gives -1 where there is no row, and the menu method
    // answers that with nullptr.
    connect(sessions_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* m = SessionMenu(sessions_->rowAt(at.y())))
            m->popup(sessions_->viewport()->mapToGlobal(at));
    });
    connect(bans_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* m = BanMenu(bans_->rowAt(at.y())))
            m->popup(bans_->viewport()->mapToGlobal(at));
    });

    auto* top = new QHBoxLayout;
    top->addWidget(field_, 1);
    top->addWidget(fromOn_);
    top->addWidget(from_);
    top->addWidget(toOn_);
    top->addWidget(to_);
    top->addWidget(searchButton_);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(sessions_);
    split->addWidget(users_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* rows = new QSplitter(Qt::Vertical, this);
    rows->addWidget(split);
    rows->addWidget(bans_);
    rows->setStretchFactor(0, 3);
    rows->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(rows, 1);
    layout->addWidget(summary_);

    // The date fields are not in the list because they are disabled already, and only the boxes
    // disabled here could enable them.
    if (file_.empty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{field_, fromOn_, toOn_, searchButton_})
            w->setEnabled(false);
        summary_->setText(text(kNoHistory));
    }
}

// The worker uses store_, file_ and uiCalls_ through `this`, so it has to end before the members
// are destroyed. Closing the page during a long query therefore waits for that query.
CHistoryPage::~CHistoryPage() {
    pending_.reset();
    if (worker_.joinable())
        worker_.join();
}

// Only the first showing starts a search by itself. Later ones keep the results that are there
// until a new search is asked for.
void CHistoryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shownOnce_ && !file_.empty()) {
        shownOnce_ = true;
        Search();
    }
}

// Reads widgets, so it must run on the interface thread; the worker gets the finished query by
// value. An unticked date box leaves that bound as the search text's parser set it.
HistoryQuery CHistoryPage::queryOfFields() const {
    HistoryQuery query = historyQueryFromSearchText(field_->text().toStdString());
    if (fromOn_->isChecked())
        query.loginFrom = parseLocalDay(from_->date().toString(QString::fromLatin1(kDateFormat))
                                            .toStdString());
    if (toOn_->isChecked()) {
        // To the end of that day: the next day's midnight.
        query.loginUntil = parseLocalDay(to_->date().addDays(1)
                                             .toString(QString::fromLatin1(kDateFormat))
                                             .toStdString());
    }
    return query;
}

void CHistoryPage::Search() {
    if (file_.empty())
        return;
    if (Searching()) {
        // There is one waiting place, and a newer request overwrites it: of three requests made
        // during a search, only the last one runs.
        pending_ = queryOfFields();
        return;
    }
    start(queryOfFields());
}

// Call this only when no search is running, or the join below would hold the interface thread
// until that search ends.
void CHistoryPage::start(HistoryQuery query) {
    if (worker_.joinable())
        worker_.join(); // it has ended: its result came in
    // Set before the thread exists, so that Searching() is true from the moment worker_ is
    // joinable. The worker itself never touches this flag; the call it posts sets it back.
    done_ = false;
    // The time is read here and passed by value, so the worker has no need of clock_.
    const std::int64_t now = clock_.nowSeconds();
    worker_ = std::thread([this, query = std::move(query), now] {
        // Shared with the posted call, which keeps the outcome alive after the worker function has
        // returned.
        auto outcome = std::make_shared<Outcome>();
        // The connection is kept from one search to the next and opened only when there is none.
        // If opening fails, `ok` stays false and the next search tries again.
        if (!store_)
            store_ = HistoryStore::open(file_, HistoryStore::Access::Search, outcome->error);
        if (store_) {
            // The bans are read only when the session search succeeded, and a failure of either
            // makes the whole outcome a failure.
            outcome->ok = store_->search(query, kSessionsShown, now, outcome->result) &&
                          store_->recentBans(kBansShown, outcome->bans);
            if (!outcome->ok) {
                // The error text has to be taken before the reset, which destroys the store that
                // holds it.
                outcome->error = store_->lastError();
                store_.reset(); // the next search opens the file again
            }
        }
        // The page is still there: its destructor joins this thread before it goes.
        uiCalls_.post([this, outcome] {
            // Cleared first, so that a slot on searched() finds Searching() false. The finished
            // results are shown even when a newer query is waiting to replace them.
            done_ = true;
            showOutcome(*outcome);
            if (pending_) {
                // The query is moved out and the place emptied before the start, so the same query
                // doesn't run again when the next outcome arrives.
                HistoryQuery next = std::move(*pending_);
                pending_.reset();
                start(std::move(next));
            }
        });
    });
}

// The page owns the menu and keeps one at a time: the returned pointer holds until the next call
// here or to BanMenu that builds a menu. Without a ban action there is no menu, even if a watch
// action is set.
QMenu* CHistoryPage::SessionMenu(int row) {
    if (row < 0 || row >= static_cast<int>(shownSessions_.size()) || !banActions_.ban)
        return nullptr;
    const HistorySession& s = shownSessions_[static_cast<std::size_t>(row)];
    // The address and name are copied, because a search that finishes while the menu is open
    // replaces shownSessions_.
    const DenyHostTarget target{dottedIpv4(s.address), s.userName};
    delete menu_;
    menu_ = new QMenu(this);
    QAction* permanent = menu_->addAction(QString::fromUtf8(kTextDenyHost));
    connect(permanent, &QAction::triggered, this, [this, target] {
        (void)banActions_.ban(target.address, target.userName, std::nullopt);
        // The ban's result is dropped; the new search shows the bans as they are stored.
        Search();
    });
    AddTimedBanMenu(
        *menu_, *this, [target] { return std::optional<DenyHostTarget>(target); },
        [this](std::string_view address, std::string_view comment, std::int64_t seconds) {
            // Here the result goes back to the timed ban menu, and the lists are refreshed whether
            // or not the ban succeeded.
            const bool banned = banActions_.ban(address, comment, seconds);
            Search();
            return banned;
        },
        banActions_.timedBans);
    if (banActions_.watch) {
        menu_->addSeparator();
        QAction* watch = menu_->addAction(text(kWatchLabel));
        // The name is converted from game bytes to the shown text that the watch action expects.
        // No search follows, as nothing on this page depends on the watch list.
        connect(watch, &QAction::triggered, this,
                [this, name = gameText(s.userName)] { (void)banActions_.watch(name); });
    }
    return menu_;
}

// Shares menu_ with SessionMenu, so opening one deletes the other. A ban already lifted still gets
// the menu, with its entry greyed out.
QMenu* CHistoryPage::BanMenu(int row) {
    if (row < 0 || row >= static_cast<int>(shownBans_.size()) || !banActions_.unban)
        return nullptr;
    const BanRecord& b = shownBans_[static_cast<std::size_t>(row)];
    delete menu_;
    menu_ = new QMenu(this);
    QAction* unban = menu_->addAction(text(kUnbanLabel));
    unban->setEnabled(b.inForce());
    // Address and mask are captured by value for the same reason as in SessionMenu: the row's
    // record may be gone when the entry is chosen.
    connect(unban, &QAction::triggered, this, [this, address = b.address, mask = b.mask] {
        (void)banActions_.unban(address, mask);
        Search();
    });
    return menu_;
}

// Tables and their backing vectors are emptied first, so after a failure no old rows remain and
// the menus have nothing to act on. Both ways out emit searched(), so a listener hears of failures
// too.
void CHistoryPage::showOutcome(const Outcome& outcome) {
    sessions_->setRowCount(0);
    users_->setRowCount(0);
    bans_->setRowCount(0);
    shownSessions_.clear();
    shownBans_.clear();
    if (!outcome.ok) {
        summary_->setText(text("履歴を読めません: ") + QString::fromStdString(outcome.error));
        emit searched();
        return;
    }
    // Read once, so that the durations of all rows are measured against the same moment.
    const std::int64_t now = clock_.nowSeconds();
    const auto& r = outcome.result;
    // Repainting is held back while the rows are filled and must be switched on again after the
    // columns are sized.
    sessions_->setUpdatesEnabled(false);
    sessions_->setRowCount(static_cast<int>(r.sessions.size()));
    for (int row = 0; row < static_cast<int>(r.sessions.size()); ++row) {
        const HistorySession& s = r.sessions[static_cast<std::size_t>(row)];
        QStringList aircraft;
        for (const std::string& a : s.aircraft)
            aircraft << gameQString(a);
        sessions_->setItem(row, 0, item(timeText(s.login)));
        sessions_->setItem(row, 1, item(s.logout ? timeText(*s.logout) : QString::fromLatin1("-")));
        sessions_->setItem(row, 2, item(historyDurationText(s.seconds(now)), true));
        sessions_->setItem(row, 3, item(gameQString(s.userName)));
        sessions_->setItem(row, 4, item(QString::fromStdString(dottedIpv4(s.address))));
        sessions_->setItem(row, 5, item(gameQString(s.hostName)));
        sessions_->setItem(row, 6, item(aircraft.join(QString::fromLatin1(", "))));
    }
    sessions_->resizeColumnsToContents();
    sessions_->setUpdatesEnabled(true);
    users_->setRowCount(static_cast<int>(r.users.size()));
    for (int row = 0; row < static_cast<int>(r.users.size()); ++row) {
        const HistoryUserTotal& u = r.users[static_cast<std::size_t>(row)];
        users_->setItem(row, 0, item(gameQString(u.userName)));
        users_->setItem(row, 1, item(QString::number(u.sessions), true));
        users_->setItem(row, 2, item(historyDurationText(u.seconds), true));
    }
    users_->resizeColumnsToContents();
    // From here row n of the sessions table is element n of this vector. Sorting the table in
    // place would break that and make a menu act on the wrong session.
    shownSessions_ = r.sessions;
    shownBans_ = outcome.bans;
    bans_->setRowCount(static_cast<int>(shownBans_.size()));
    for (int row = 0; row < static_cast<int>(shownBans_.size()); ++row) {
        const BanRecord& b = shownBans_[static_cast<std::size_t>(row)];
        bans_->setItem(row, 0, item(timeText(b.bannedAt)));
        bans_->setItem(row, 1, item(QString::fromStdString(b.address)));
        bans_->setItem(row, 2, item(QString::fromStdString(b.mask)));
        bans_->setItem(row, 3, item(gameQString(b.comment)));
        bans_->setItem(row, 4, item(b.expires ? timeText(*b.expires) : text("無期限")));
        bans_->setItem(row, 5, item(whoText(b.bannedBy)));
        // The last column holds the time of lifting and who did it, and stays empty for a ban not
        // lifted.
        bans_->setItem(row, 6,
                       item(b.liftedAt ? timeText(*b.liftedAt) + " " + whoText(b.liftedBy)
                                       : QString()));
    }
    bans_->resizeColumnsToContents();
    // The totals count every session found, while the table is limited. With 1500 found and 1000
    // listed, the note on the newest 1000 is added; when all fit, it is left out.
    summary_->setText(text("セッション ") + QString::number(r.totals.sessions) + text("  合計 ") +
                      historyDurationText(r.totals.seconds) +
                      (r.sessions.size() < static_cast<std::size_t>(r.totals.sessions)
                           ? text("  (新しい ") + QString::number(r.sessions.size()) +
                                 text(" 件を表示)")
                           : QString()));
    emit searched();
}

} // namespace av

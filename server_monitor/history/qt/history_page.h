#pragma once
// The "履歴" page: a search of the player history by part of a user name, or an address or
// network, between two optional days; the sessions found, newest first (login, logout,
// duration, user, address, host name, aircraft flown), and each user's total time. A search
// runs on a thread of its own with its own connection to the file, so the interface never
// waits for it; a search asked for while one runs follows it with the latest values.

#include "packlist/qt/ordered_ui_calls.h"
#include "server_monitor/history/adapter/history_store.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>
#include <memory>
#include <optional>
#include <thread>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace av {

class Clock;

// What the page can do to the deny list: a ban of a session's address (permanent, or for
// `seconds`), and the lifting of a ban in force.
struct HistoryBanActions {
    std::function<bool(std::string_view address, std::string_view comment,
                       std::optional<std::int64_t> seconds)>
        ban;
    std::function<bool(std::string_view address, std::string_view mask)> unban;
    bool timedBans = false;
    // Puts a user name (UTF-8, as shown) on the watch list; empty: not offered.
    std::function<bool(std::string_view name)> watch;
};

class CHistoryPage : public QWidget {
    Q_OBJECT
public:
    // Sessions shown at most; the totals count every session found.
    static constexpr std::size_t kSessionsShown = 1000;

    // `file` empty: no history is kept, and the page says so. The clock outlives the page.
    CHistoryPage(std::filesystem::path file, const Clock& clock, QWidget* parent = nullptr);
    ~CHistoryPage() override;

    // Runs the search of the fields as they are.
    void Search();
    // Offers bans on the sessions' menu and the lifting of bans on the bans' list.
    void SetBanActions(HistoryBanActions actions) { banActions_ = std::move(actions); }
    // The menus of a session row and of a ban row, as a right click opens them (nullptr when
    // the row has nothing to offer).
    QMenu* SessionMenu(int row);
    QMenu* BanMenu(int row);
    // Whether a search is on its way.
    bool Searching() const { return worker_.joinable() && !done_; }

    QLineEdit& SearchField() const { return *field_; }
    QTableWidget& Sessions() const { return *sessions_; }
    QTableWidget& Users() const { return *users_; }
    // Bans given and lifted, newest first.
    QTableWidget& Bans() const { return *bans_; }
    QLabel& Summary() const { return *summary_; }

signals:
    // A search's results are shown.
    void searched();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Outcome {
        bool ok = false;
        std::string error;
        HistorySearchResult result;
        std::vector<BanRecord> bans;
    };
    HistoryQuery queryOfFields() const;
    void start(HistoryQuery query);
    void showOutcome(const Outcome& outcome);

    std::filesystem::path file_;
    const Clock& clock_;
    QLineEdit* field_ = nullptr;
    QCheckBox* fromOn_ = nullptr;
    QDateEdit* from_ = nullptr;
    QCheckBox* toOn_ = nullptr;
    QDateEdit* to_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QTableWidget* sessions_ = nullptr;
    QTableWidget* users_ = nullptr;
    QTableWidget* bans_ = nullptr;
    QMenu* menu_ = nullptr;
    HistoryBanActions banActions_;
    std::vector<HistorySession> shownSessions_;
    std::vector<BanRecord> shownBans_;
    QLabel* summary_ = nullptr;
    bool shownOnce_ = false;

    // Touched by one search thread at a time; the thread is joined before the next starts.
    std::unique_ptr<HistoryStore> store_;
    std::thread worker_;
    bool done_ = true;
    std::optional<HistoryQuery> pending_;
    // The worker hands its outcome over here, under the helper's lock.
    OrderedUiCalls uiCalls_{this};
};

// "1:02:03": whole seconds as hours, minutes and seconds.
QString historyDurationText(std::int64_t seconds);

} // namespace av

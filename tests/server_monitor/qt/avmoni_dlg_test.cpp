// The main window driven through the application object with captured datagrams, as a live
// capture would hand them in, on a clock the tests set.
#include "server_monitor/qt/avmoni_dlg.h"

#include "capture/core/raw_address.h"
#include "chat/qt/chat_dlg.h"
#include "common/clock.h"
#include "common/profile.h"
#include "protocol/core/messages.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/traffic/qt/connect_dlg.h"
#include "server_monitor/traffic/qt/monitor_dlg.h"
#include "tests/capture/datagram_builder.h"
#include "tests/common/temp_folder.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace av {
namespace {

// open() gives the application this same address as its local one, so the datagrams built below
// count as traffic to the server.
constexpr std::array<std::uint8_t, 4> kServer{10, 88, 0, 1};
// No test writes a Port setting, so this has to match the port the application uses by default.
constexpr std::uint16_t kGamePort = 7915;
constexpr std::int64_t kStart = 1'203'512'709; // 2008-02-20

struct Client {
    std::array<std::uint8_t, 4> address;
    std::uint16_t port;
};

// Builds traffic in one direction, from the client to the server's game port. Address and port
// together tell clients apart: the log test makes several from one address by changing the port.
std::vector<std::uint8_t> toServer(const Client& c, std::vector<std::uint8_t> payload,
                                   std::uint8_t flags = 0x18) {
    test::DatagramSpec fields;
    fields.source = c.address;
    fields.sourcePort = c.port;
    fields.destination = kServer;
    fields.destinationPort = kGamePort;
    fields.flags = flags;
    fields.payload = std::move(payload);
    return test::buildDatagram(fields);
}

// Puts several messages back to back into one payload, in the order given, so that a login and a
// join can arrive in a single datagram.
std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<std::uint8_t> login(std::string_view user) {
    return writeLogin(Login{UserName(user), 20080220u});
}

std::vector<std::uint8_t> join(std::uint32_t iff, std::string_view aircraft,
                               std::string_view start) {
    return writeJoin(Join{iff, ItemName(aircraft), ItemName(start)});
}

// The tests send this to turn a joined client into a flying one; the fields not set here keep
// their defaults.
std::vector<std::uint8_t> flightState() {
    FlightStateA state;
    state.objectId = 7;
    state.layoutVersion = 5;
    return writeFlightStateA(state);
}

// A window that believes the desktop has a tray.
class TrayWindow : public CAvmoniDlg {
public:
    using CAvmoniDlg::CAvmoniDlg;

protected:
    // Answers yes whatever desktop the tests run on, so the tray path can be tested without a real
    // tray.
    bool TrayAvailable() const override { return true; }
};

// The members are declared in the order they depend on each other: the window is destroyed first,
// then the application, then the clock and the folder. A test that doesn't call close() relies on
// this.
class MainWindow : public ::testing::Test {
protected:
    MainWindow() : clock(kStart, 5000) {}

    // Replaces the whole file, so a test calls it before open(), and after close() when it opens a
    // second time.
    void writeSettings(std::string_view ini) { test::writeBytes(folder / "Avmoni.ini", ini); }

    // Starts the application before the window is built on it, and returns the window under its
    // own type, so a test can ask for TrayWindow while the fixture keeps it as a CAvmoniDlg.
    // Opening again replaces the application, so close() must have removed the old window first.
    template <typename Window = CAvmoniDlg> Window& open() {
        AvmoniAppOptions options;
        options.workingFolder = folder.path();
        options.homeFolder = folder.path().string();
        options.localAddresses = LocalAddressList{rawAddress(10, 88, 0, 1), 0, 0, 0};
        // No live capture runs: the datagrams come in through send().
        options.live = false;
        options.saveSettingsAtExit = true; // as the program's live run does
        app = std::make_unique<CAvmoniApp>(clock, options);
        app->startUp();
        auto owned = std::make_unique<Window>(*app, clock);
        // Taken before the move; moving the unique_ptr leaves the window where it is, so the
        // reference stays good.
        Window& w = *owned;
        window = std::move(owned);
        window->show();
        // Lets the events of showing the window run before a test reads its position, visibility
        // or focus.
        QCoreApplication::processEvents();
        return w;
    }

    // The window goes while its application still exists, then the shutdown runs. Tests that read
    // the settings file back call this first, since the values are saved at exit.
    void close() {
        window.reset();
        app->shutDown();
    }

    // Goes straight into the application without a queue of the test's own, so a test can look at
    // the result on the next line.
    void send(const std::vector<std::uint8_t>& datagram) { app->handleDatagram(datagram); }

    // One column of the connection list, top to bottom, after a refresh.
    std::vector<std::string> connectColumn(int c) {
        // The list shows times that run with the clock, so it is refreshed before reading;
        // otherwise a test would see the rows as of the last refresh.
        window->ConnectPage().Refresh();
        const CListCtrlEx& list = window->ConnectPage().List();
        std::vector<std::string> out;
        for (int r = 0; r < list.GetItemCount(); ++r)
            out.push_back(list.GetItemText(r, c).toStdString());
        return out;
    }

    // Reads all cells of one row as text after a refresh. The row must exist, and its number
    // depends on the current sort order.
    std::vector<std::string> connectRow(int r) {
        window->ConnectPage().Refresh();
        const CListCtrlEx& list = window->ConnectPage().List();
        std::vector<std::string> out;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            out.push_back(list.GetItemText(r, c).toStdString());
        return out;
    }

    // Unlike the connection list, the log is read without a refresh: its rows are added as events
    // arrive.
    std::vector<std::string> logColumn(int c) const {
        const CListCtrlEx& list = window->LogPage().List();
        std::vector<std::string> out;
        for (int r = 0; r < list.GetItemCount(); ++r)
            out.push_back(list.GetItemText(r, c).toStdString());
        return out;
    }

    // Clicks the middle of the section, away from the edges that resize columns. The position is
    // relative to the viewport, which is also the widget that receives a header's mouse events.
    void clickConnectHeader(int column) {
        QHeaderView* h = window->ConnectPage().List().header();
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    test::TempFolder folder;
    ManualClock clock;
    std::unique_ptr<CAvmoniApp> app;
    std::unique_ptr<CAvmoniDlg> window;
};

TEST_F(MainWindow, OpensWithTheDefaultsOnTheConnectionTab) {
    CAvmoniDlg& w = open();
    EXPECT_EQ(w.windowTitle().toStdString(), "AVIORA Server Monitor");
    EXPECT_EQ(w.pos(), QPoint(100, 100));
    EXPECT_EQ(w.size(), QSize(488, 329));
    ASSERT_EQ(w.Tabs().count(), 4);
    EXPECT_EQ(w.Tabs().tabText(0).toStdString(), "接続状況");
    EXPECT_EQ(w.Tabs().tabText(1).toStdString(), "ログ");
    EXPECT_EQ(w.Tabs().tabText(2).toStdString(), "チャット");
    EXPECT_EQ(w.Tabs().tabText(3).toStdString(), "履歴");
    EXPECT_EQ(w.CurrentTab(), 0);
    EXPECT_TRUE(w.ConnectPage().isVisible());
    EXPECT_FALSE(w.LogPage().isVisible());
    // Opening alone writes no settings file, even with saving at exit switched on.
    EXPECT_FALSE(std::filesystem::exists(folder / "Avmoni.ini"));
}

TEST_F(MainWindow, MenusCarryTheirTextsAndTheSettingsMenuShowsOnlyWithACommand) {
    CAvmoniDlg& w = open();
    const auto titles = w.MenuBar().actions();
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[0]->text().toStdString(), "ファイル(&F)");
    EXPECT_EQ(titles[1]->text().toStdString(), "設定(&C)");
    EXPECT_EQ(titles[2]->text().toStdString(), "ヘルプ(&H)");

    std::vector<std::string> file;
    for (QAction* a : w.FileMenu().actions())
        file.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(file, (std::vector<std::string>{"ログフォルダを開く(&L)", "-", "終了(&X)"}));
    std::vector<std::string> help;
    for (QAction* a : w.HelpMenu().actions())
        help.push_back(a->text().toStdString());
    EXPECT_EQ(help, (std::vector<std::string>{"ヘルプ(&H)", "バージョン情報(&V)"}));
    EXPECT_EQ(w.SystemMenu().actions().at(0)->text().toStdString(), "バージョン情報 Avmoni(&A)...");

    // The settings menu holds a single action, so taking it out below empties the menu.
    ASSERT_EQ(w.SettingsMenu().actions().size(), 1);
    EXPECT_EQ(w.SettingsMenu().actions().at(0)->text().toStdString(), "モニター設定(&M)");
    EXPECT_EQ(w.SettingsMenu().actions().at(0)->data().toInt(), 32773);
    EXPECT_TRUE(titles[1]->isVisible());
    // removeAction takes the action out of the menu without deleting it, so the same object can be
    // added back. The menu's title must disappear and return with it.
    w.SettingsMenu().removeAction(&w.SettingsSheetAction());
    EXPECT_FALSE(titles[1]->isVisible());
    w.SettingsMenu().addAction(&w.SettingsSheetAction());
    EXPECT_TRUE(titles[1]->isVisible());
}

TEST_F(MainWindow, AboutBoxShowsTheVersionAndACredit) {
    CAvmoniDlg& w = open();
    std::string caption, version, credit;
    // Queued before the trigger because the modal box runs its own event loop inside that call;
    // the timer fires there, reads the labels and closes the box.
    QTimer::singleShot(0, [&] {
        // If no box came up the three strings stay empty and the checks below fail.
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        caption = box->windowTitle().toStdString();
        if (auto* l = box->findChild<QLabel*>("version"))
            version = l->text().toStdString();
        if (auto* l = box->findChild<QLabel*>("credit"))
            credit = l->text().toStdString();
        // Ends the box's event loop, without which the trigger below would not return.
        box->close();
    });
    w.SystemMenu().actions().at(0)->trigger();
    EXPECT_EQ(caption, "バージョン情報 Avmoni");
    EXPECT_EQ(version, "AVIORA Server Monitor Version 1.6.8");
    EXPECT_FALSE(credit.empty());
}

TEST_F(MainWindow, ConnectionListShowsAJoinedFlyingClientWithItsCells) {
    // The pack list must be in the folder before the application starts; it is what puts F-16C
    // into the pack "jets" in the last cell.
    test::writeBytes(folder / "Packlist.txt", "Pack=jets\r\nF-16C\r\n");
    open();
    const Client pilot{{10, 0, 0, 5}, 3000};
    // Login and join travel in one datagram, and the client's time runs from here.
    send(toServer(pilot, concat({login("falcon"), join(0, "F-16C", "RW01_01")})));
    clock.advanceSeconds(5);
    send(toServer(pilot, flightState()));
    clock.advanceSeconds(60);
    // 5 seconds before the flight state and 60 after it make 65, shown as 00:01:05. No host name
    // has been looked up, so the address fills two cells.
    EXPECT_EQ(connectRow(0), (std::vector<std::string>{"00:01:05", "falcon", "10.0.0.5", "10.0.0.5",
                                                       "3000", "FLYING", "1", "F-16C", "jets"}));

    // The log tab has the two events, the JOIN with its flight columns.
    EXPECT_EQ(logColumn(1), (std::vector<std::string>{"falcon", "falcon"}));
    // One column serves both kinds of row: the login shows its event name there, the join its
    // aircraft.
    EXPECT_EQ(logColumn(5), (std::vector<std::string>{"LOGIN", "F-16C"}));
    EXPECT_EQ(logColumn(6), (std::vector<std::string>{"", "jets"}));
    EXPECT_EQ(logColumn(7), (std::vector<std::string>{"", "RW01_01"}));
}

TEST_F(MainWindow, ConnectionListSortsByEachOrder) {
    open();
    // Connected 30, 20 and 10 seconds ago; one never logged in.
    send(toServer({{10, 0, 0, 10}, 10000}, writeKeepAlive()));
    clock.advanceSeconds(10);
    send(toServer({{10, 0, 0, 9}, 900}, login("Zed")));
    clock.advanceSeconds(10);
    send(toServer({{10, 0, 0, 100}, 3000}, login("alice")));
    clock.advanceSeconds(10);

    // Before any header is clicked, the client connected longest comes first.
    EXPECT_EQ(connectColumn(0), (std::vector<std::string>{"00:00:30", "00:00:20", "00:00:10"}));
    // Ports sort as numbers: 900, 3000, 10000. As text, 10000 would come first.
    clickConnectHeader(4);
    EXPECT_EQ(connectColumn(4), (std::vector<std::string>{"900", "3000", "10000"}));
    // A second click on the same header reverses the order.
    clickConnectHeader(4);
    EXPECT_EQ(connectColumn(4), (std::vector<std::string>{"10000", "3000", "900"}));
    clickConnectHeader(2);
    EXPECT_EQ(connectColumn(2), (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "10.0.0.100"}));
    // Case is ignored, since by character code "Zed" would precede "alice". The client without a
    // login comes last, where the plain alphabet would put "unknown" before "Zed".
    clickConnectHeader(1);
    EXPECT_EQ(connectColumn(1), (std::vector<std::string>{"alice", "Zed", "unknown"}));
    // The first click on the time column gives the longest connection first, the same order as at
    // the start.
    clickConnectHeader(0);
    EXPECT_EQ(connectColumn(0), (std::vector<std::string>{"00:00:30", "00:00:20", "00:00:10"}));
}

TEST_F(MainWindow, SelectionSurvivesARefreshAndDeleteFreesTheClientUntilItsNextData) {
    open();
    const Client b{{10, 0, 0, 2}, 3002};
    send(toServer({{10, 0, 0, 1}, 3001}, login("bravo")));
    send(toServer(b, login("charlie")));
    clickConnectHeader(1);
    ASSERT_EQ(connectColumn(1), (std::vector<std::string>{"bravo", "charlie"}));
    CListCtrlEx& list = window->ConnectPage().List();
    // Row 1 is charlie at this point.
    list.SetItemSelected(1, true);

    // Alpha sorts to the top and pushes charlie from row 1 to row 2; the selection has to follow
    // the client, not the row number.
    send(toServer({{10, 0, 0, 3}, 3003}, login("alpha")));
    ASSERT_EQ(connectColumn(1), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
    EXPECT_EQ(list.GetSelectedItems(), std::vector<int>{2});

    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(connectColumn(1), (std::vector<std::string>{"alpha", "bravo"}));
    // Three clients logged in and one was deleted, so the table itself loses the entry, not just
    // the list.
    EXPECT_EQ(app->table().counts().online, 2);
    EXPECT_EQ(logColumn(5), (std::vector<std::string>{"LOGIN", "LOGIN", "LOGIN"})); // no LOGOUT

    // Charlie's next data makes a fresh entry. A keep-alive carries no user name, so it shows as
    // "unknown" until another login.
    send(toServer(b, writeKeepAlive()));
    EXPECT_EQ(connectColumn(1), (std::vector<std::string>{"alpha", "bravo", "unknown"}));
}

TEST_F(MainWindow, CtrlCCopiesFromTheListThatHasTheFocus) {
    CAvmoniDlg& w = open();
    send(toServer({{10, 0, 0, 7}, 3000}, login("kilo")));
    // As a finished lookup leaves it; the table is the application's, shown as a const view.
    const_cast<ConnectionEntry&>(app->table()[0]).setHostName("kilo.example");
    // Called for its refresh, which brings the new host name into the list.
    connectColumn(0);
    CListCtrlEx& connections = w.ConnectPage().List();
    connections.SetItemSelected(0, true);
    connections.setFocus();
    QTest::keyClick(&connections, Qt::Key_C, Qt::ControlModifier);
    // The connection list copies the host name once it is known, not the address.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "kilo.example");

    // The log list's copy takes the address; both pages' Ctrl+C live in one window.
    w.ShowTab(CAvmoniDlg::kTabLog);
    CListCtrlEx& log = w.LogPage().List();
    log.SetItemSelected(0, true);
    // Replaces the earlier copy, so that a shortcut that does nothing leaves "before" and fails
    // the check.
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "10.0.0.7");
    // The connection list still has its selected row while the log's address was copied, so it is
    // the focus that decides, not the selection.
    EXPECT_TRUE(connections.GetSelectedItems().size() == 1);
}

TEST_F(MainWindow, LogTabKeepsListLineRowsAndFollowsOnlyFromTheEnd) {
    writeSettings("[ProgramData]\r\nListLine=3\r\n");
    open();
    // Five logins from ports 3001 to 3005 against a limit of 3: p1 and p2, the oldest, drop out.
    for (std::uint16_t n = 1; n <= 5; ++n)
        send(toServer({{10, 0, 0, 5}, static_cast<std::uint16_t>(3000 + n)},
                      login("p" + std::to_string(n))));
    EXPECT_EQ(logColumn(1), (std::vector<std::string>{"p3", "p4", "p5"}));
    // The application saves its settings at exit, so it must be closed before the next file is
    // written, or its own values would overwrite it.
    close();

    writeSettings("[ProgramData]\r\nListLine=200\r\n");
    CAvmoniDlg& w = open();
    w.ShowTab(CAvmoniDlg::kTabLog);
    QScrollBar* bar = window->LogPage().List().verticalScrollBar();
    std::uint16_t port = 4000;
    // How many rows fit depends on font and style, so logins are added until the list can scroll
    // by at least 3. The port bound ends the loop if it never does, and the assertion after it
    // reports that.
    while (bar->maximum() < 3 && port < 4100) {
        send(toServer({{10, 0, 0, 6}, port++}, login("q")));
        // The scroll bar's range is updated through events, so they run before it is read.
        QCoreApplication::processEvents();
    }
    ASSERT_GE(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Position 1 lies short of the end, as when a user has scrolled back; the next row must not
    // move the view.
    bar->setValue(1);
    send(toServer({{10, 0, 0, 6}, port++}, login("q")));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 1);
    // Back at the end, the view follows new rows again.
    bar->setValue(bar->maximum());
    send(toServer({{10, 0, 0, 6}, port++}, login("q")));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(MainWindow, CaptionCarriesTheStatusText) {
    CAvmoniDlg& w = open();
    send(toServer({{10, 0, 0, 5}, 3000}, concat({login("falcon"), join(0, "F-16C", "RW")})));
    send(toServer({{10, 0, 0, 5}, 3000}, flightState()));
    send(toServer({{10, 0, 0, 6}, 3001}, login("eagle")));
    // Discards the traffic counted so far, so the first tick shows rates of 0.0 despite the
    // datagrams just sent.
    app->setStatusBaseline();
    clock.advanceMilliseconds(1000);
    app->tickStatus();
    // Falcon has sent a flight state and counts as flying; eagle has just logged in, so ONLINE is
    // 2 and FLYING 1.
    EXPECT_EQ(w.windowTitle().toStdString(),
              "AVIORA Server Monitor  FLYING 1 ONLINE 2   UP 0.0kB/s DOWN 0.0kB/s");
    // Data from a client to the server counts as DOWN; UP stays at 0.0. The clock moves exactly
    // one second before the tick, so the rate is over one second.
    send(toServer({{10, 0, 0, 5}, 3000}, std::vector<std::uint8_t>(1946, 0)));
    clock.advanceMilliseconds(1000);
    app->tickStatus();
    EXPECT_EQ(w.StatusText().toStdString(), "FLYING 1 ONLINE 2   UP 0.0kB/s DOWN 2.0kB/s");
    EXPECT_EQ(w.windowTitle().toStdString(),
              "AVIORA Server Monitor  FLYING 1 ONLINE 2   UP 0.0kB/s DOWN 2.0kB/s");
}

TEST_F(MainWindow, EnterAndEscapeDoNotCloseTheWindow) {
    CAvmoniDlg& w = open();
    // Counts the end of the dialog by its signal, in addition to the visibility check.
    QSignalSpy finished(&w, &QDialog::finished);
    for (int tab : {0, 1, 2}) {
        w.ShowTab(tab);
        // There may be no focused widget, for instance when the window isn't active; the keys then
        // go to the window itself.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            // Each key goes to the focused control and then to the window directly, since a
            // control may swallow it. A plain QDialog would close on Escape and press its default
            // button on Enter.
            QTest::keyClick(focus, key);
            QTest::keyClick(&w, key);
        }
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(MainWindow, ChatLinesReachTheChatPageConverted) {
    CAvmoniDlg& w = open();
    // The two bytes in brackets are game text and have to come out as one Japanese character on
    // the page.
    send(toServer({{10, 0, 0, 5}, 3000}, writeChat(Chat{"(\x94\xb9)hello"})));
    send(toServer({{10, 0, 0, 5}, 3000}, writeChat(Chat{"notice"})));
    // Lines are joined by a line break, with none after the last.
    EXPECT_EQ(w.ChatPage().Text().toStdString(), "(隼)hello\nnotice");
}

TEST_F(MainWindow, PositionAndDialogValuesAreReadAndWrittenBack) {
    writeSettings("[Position]\r\nLeft=200\r\nTop=150\r\nWidth=640\r\nHeight=400\r\n"
                  "[AvmoniDlg]\r\nCloseInterval=1500\r\nWindowTextInterval=7\r\n");
    CAvmoniDlg& w = open();
    EXPECT_EQ(w.pos(), QPoint(200, 150));
    EXPECT_EQ(w.size(), QSize(640, 400));
    EXPECT_EQ(w.DialogSettings().closeInterval, 1500);
    w.move(220, 170);
    w.resize(600, 380);
    // Lets the move and the resize reach the window before it is closed and its geometry saved.
    QCoreApplication::processEvents();
    close();

    const Profile ini(folder / "Avmoni.ini");
    EXPECT_EQ(ini.getInt("Position", "Left", 0), 220);
    EXPECT_EQ(ini.getInt("Position", "Top", 0), 170);
    EXPECT_EQ(ini.getInt("Position", "Width", 0), 600);
    EXPECT_EQ(ini.getInt("Position", "Height", 0), 380);
    // Values from the file that nobody changed are written back as they were read.
    EXPECT_EQ(ini.getInt("AvmoniDlg", "CloseInterval", 0), 1500);
    EXPECT_EQ(ini.getInt("AvmoniDlg", "WindowTextInterval", 0), 7);
    // This key was not in the file: the default is written out, so a saved file also names
    // settings nobody has set.
    EXPECT_EQ(ini.getInt("AvmoniDlg", "CheckRunningInterval", 0), 3000);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(ini.getInt("AvmoniDlg", "Glimit", -1), 0);
    EXPECT_EQ(ini.getInt("ProgramData", "ListLine", 0), 200);
    // Just the presence of both lists' saved layouts is checked, not their bytes.
    EXPECT_TRUE(ini.getBinary("ConnectDlg", "ListCtrl"));
    EXPECT_TRUE(ini.getBinary("MonitorDlg", "ListCtrl"));
}

TEST_F(MainWindow, ExitFromTheFileMenuEndsTheDialog) {
    CAvmoniDlg& w = open();
    QSignalSpy finished(&w, &QDialog::finished);
    // Exit is the last entry of the menu, as the menu test pins down; another action after it
    // would break this line.
    w.FileMenu().actions().last()->trigger();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindow, MinimisingHidesToTheTrayWhoseTipFollowsTheStatus) {
    auto& w = open<TrayWindow>();
    w.setWindowState(Qt::WindowMinimized);
    // Two passes, so that work queued during the first one is also done before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.TrayIcon().isVisible());
    // Until the first status tick the tip is the bare name; from then on it equals the status
    // text.
    EXPECT_EQ(w.TrayIcon().toolTip().toStdString(), "Avmoni");

    clock.advanceMilliseconds(1000);
    app->tickStatus();
    EXPECT_EQ(w.TrayIcon().toolTip(), w.StatusText());

    // There is no icon to click in a test, so its signal is sent by hand.
    emit w.TrayIcon().activated(QSystemTrayIcon::DoubleClick);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    // The window must come back in its normal state, not just visible, and the icon must go away
    // with it.
    EXPECT_FALSE(w.isMinimized());
    EXPECT_FALSE(w.TrayIcon().isVisible());
}

TEST_F(MainWindow, WithoutATrayMinimisingLeavesTheWindowMinimised) {
    // The plain window without TrayWindow's override asks the desktop itself, so this test expects
    // to run where there is no tray.
    CAvmoniDlg& w = open();
    w.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.TrayIcon().isVisible());
    EXPECT_TRUE(w.isMinimized());
}

} // namespace
} // namespace av

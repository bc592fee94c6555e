#include "client_monitor/game_launch/core/server_list.h"

#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av::avclnt {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

ServerEntry entry(int i) {
    const std::string n = std::to_string(i);
    return {"Server " + n, "pilot" + n, "10.0.0." + n, "/games/AVIORA/simcore.exe", 7900 + i};
}

std::vector<ServerEntry> listIn(const std::filesystem::path& file) {
    Profile profile(file);
    return loadServerList(SettingsSection(profile, server::kSection));
}

// The [Server] lines of one row.
std::string rowLines(int row, const ServerEntry& e) {
    const std::string r = std::to_string(row);
    return "Name" + r + "=" + e.name + "\r\nUser" + r + "=" + e.user + "\r\nAddr" + r + "=" +
           e.address + "\r\nPath" + r + "=" + e.path + "\r\nPort" + r + "=" +
           std::to_string(e.port) + "\r\n";
}

TEST(ServerList, WritesEveryRowAndClearsTheRest) {
    TempFolder dir;
    Profile profile(dir / "Avclnt.ini");
    const SettingsSection servers(profile, server::kSection);
    const std::vector<ServerEntry> list = {entry(1), {"Random", "pilot%RANDOM", "host", "", 0}};
    ASSERT_TRUE(saveServerList(servers, list));
    std::string want = "[Server]\r\n" + rowLines(0, list[0]) + rowLines(1, list[1]);
    for (int row = 2; row < 9; ++row)
        want += rowLines(row, ServerEntry{});
    EXPECT_EQ(readBytes(dir / "Avclnt.ini"), want);
    EXPECT_EQ(loadServerList(servers), list);
}

TEST(ServerList, ASmallerListClearsTheRowsOfTheLargerOne) {
    TempFolder dir;
    Profile profile(dir / "Avclnt.ini");
    const SettingsSection servers(profile, server::kSection);
    ASSERT_TRUE(
        saveServerList(servers, std::vector<ServerEntry>{entry(1), entry(2), entry(3), entry(4)}));
    // The first row deleted and a new one added.
    const std::vector<ServerEntry> shorter = {entry(2), entry(3), entry(5)};
    ASSERT_TRUE(saveServerList(servers, shorter));
    EXPECT_EQ(loadServerList(servers), shorter);
    EXPECT_EQ(profile.getString("Server", "Name3", "x"), "");
    EXPECT_EQ(profile.getString("Server", "User3", "x"), "");
    EXPECT_EQ(profile.getInt("Server", "Port3", -1), 0);
}

TEST(ServerList, ReadingStopsAtTheFirstEmptyName) {
    TempFolder dir;
    const auto file = dir / "Avclnt.ini";
    writeBytes(file, "[Server]\n"
                     "Name0=A\nUser0=u\nAddr0=a.example\nPath0=/p\nPort0=7915x\n"
                     "Name1=B\n"
                     "Name2=\nUser2=ghost\n"
                     "Name3=D\nUser3=d\n");
    const auto list = listIn(file);
    const std::vector<ServerEntry> want = {{"A", "u", "a.example", "/p", 7915},
                                           {"B", "", "", "", 0}};
    EXPECT_EQ(list, want);
    EXPECT_TRUE(listIn(dir / "missing.ini").empty());
}

TEST(ServerList, KeepsAtMostNineRows) {
    TempFolder dir;
    Profile profile(dir / "Avclnt.ini");
    const SettingsSection servers(profile, server::kSection);
    std::vector<ServerEntry> list;
    for (int i = 0; i < 11; ++i)
        list.push_back(entry(i));
    ASSERT_TRUE(saveServerList(servers, list));
    const auto back = loadServerList(servers);
    ASSERT_EQ(back.size(), 9u);
    EXPECT_EQ(back, std::vector<ServerEntry>(list.begin(), list.begin() + 9));
    EXPECT_EQ(profile.getString("Server", "Name9", "none"), "none");
}

// "追加" on a list: each case starts from the list given and adds one entry.
TEST(ServerList, AddUpdatesByNameWithoutCaseAndRefusesATenthRow) {
    std::vector<ServerEntry> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(entry(i));
    const ServerEntry alpha{"Alpha", "a", "10.0.0.1", "/g/simcore.exe", 0};
    const ServerEntry alphaAgain{"ALPHA", "b", "10.0.0.2", "/h/simcore.exe", 7916};
    const ServerEntry beta{"Beta", "c", "beta.example", "/g/simcore.exe", 7915};
    struct Case {
        const char* what;
        std::vector<ServerEntry> before;
        ServerEntry added;
        AddServerResult result;
        std::size_t row;
        std::vector<ServerEntry> after;
    };
    std::vector<ServerEntry> nineWithBeta = nine;
    nineWithBeta[4] = {"server 4", "c", "beta.example", "/g/simcore.exe", 7915};
    const Case cases[] = {
        {"first", {}, alpha, AddServerResult::Added, 0, {alpha}},
        {"second", {alpha}, beta, AddServerResult::Added, 1, {alpha, beta}},
        {"same name in other case",
         {alpha, beta},
         alphaAgain,
         AddServerResult::Updated,
         0,
         {alphaAgain, beta}},
        {"no name", {alpha}, {"", "u", "h", "p", 0}, AddServerResult::NameMissing, 0, {alpha}},
        {"tenth", nine, beta, AddServerResult::ListFull, 0, nine},
        {"update in a full list",
         nine,
         {"server 4", "c", "beta.example", "/g/simcore.exe", 7915},
         AddServerResult::Updated,
         4,
         nineWithBeta},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ServerEntry> list = c.before;
        std::size_t row = 0;
        EXPECT_EQ(addServer(list, c.added, &row), c.result);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(list, c.after);
    }
}

} // namespace
} // namespace av::avclnt

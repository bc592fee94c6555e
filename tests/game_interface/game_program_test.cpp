/*
 * Checks the table of game builds and the argument lists made for starting the game as a server or
 * a client. The lookups by index have to agree with each other, and an index outside the table has
 * to give an empty result from each of them. The command lines are compared argument by argument,
 * so a name with blanks or shell characters must stay one element.
 */
#include "game_interface/core/game_program.h"

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

TEST(GameProgram, ExeTypeTableNamesEachBuild) {
    struct Case {
        int index;
        std::string executable;
        std::string marker;
        KeystrokeKind keystroke;
    };
    // Only the console server, index 3, takes characters; the other three builds take key presses.
    const Case cases[] = {
        {0, "simcoreo.exe", "OpenGL", KeystrokeKind::KeyDown},
        {1, "simcore.exe", "CPU", KeystrokeKind::KeyDown},
        {2, "simcoredx.exe", "Direct3D", KeystrokeKind::KeyDown},
        {3, "simcoresvr.exe", "simcoresvr.exe", KeystrokeKind::Character},
    };
    for (const auto& c : cases) {
        const auto build = gameBuild(c.index);
        ASSERT_TRUE(build) << c.index;
        EXPECT_EQ(static_cast<int>(build->exeType), c.index);
        EXPECT_EQ(build->executable, c.executable);
        EXPECT_EQ(build->titleMarker, c.marker);
        EXPECT_EQ(build->keystroke, c.keystroke);
        EXPECT_EQ(executableName(c.index), c.executable);
        // The way back has to give the same type, so the two lookups can't drift apart.
        EXPECT_EQ(exeTypeFromIndex(c.index), build->exeType);
    }
}

TEST(GameProgram, ExeTypeOutsideTheTableNamesNothing) {
    // The list has both neighbours of the range 0 to 3 and both ends of a 32-bit int, whose lowest
    // value is written as a subtraction because 2147483648 doesn't fit one.
    for (int index : {-1, 4, 100, -2147483647 - 1, 2147483647}) {
        EXPECT_FALSE(gameBuild(index)) << index;
        EXPECT_FALSE(exeTypeFromIndex(index)) << index;
        EXPECT_TRUE(executableName(index).empty()) << index;
    }
}

TEST(GameProgram, ServerCommandLineKeepsEachArgumentWhole) {
    struct Case {
        std::string folder;
        ExeType type;
        std::string handle;
        std::uint16_t port;
        ArgumentVector expected;
    };
    // An empty handle keeps its place as an empty argument; dropped, it would make "-netport" the
    // server's name. Ports 0 and 65535 are the ends of the 16-bit range.
    const Case cases[] = {
        {"/opt/aviora",
         ExeType::Cpu,
         "USERNAME",
         7915,
         {"/opt/aviora/simcore.exe", "-server", "USERNAME", "-netport", "7915"}},
        {"/games/My Game",
         ExeType::ConsoleServer,
         "a b;$(x)",
         65535,
         {"/games/My Game/simcoresvr.exe", "-server", "a b;$(x)", "-netport", "65535"}},
        {"/g", ExeType::OpenGl, "", 0, {"/g/simcoreo.exe", "-server", "", "-netport", "0"}},
        {"/g", ExeType::Direct3D, "h", 1, {"/g/simcoredx.exe", "-server", "h", "-netport", "1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serverCommandLine(c.folder, c.type, c.handle, c.port), c.expected) << c.folder;
}

TEST(GameProgram, ClientCommandLineWithAndWithoutPort) {
    EXPECT_EQ(clientCommandLine("/opt/aviora/simcore.exe", "pilot", "10.88.0.1", 7916),
              (ArgumentVector{"/opt/aviora/simcore.exe", "-client", "pilot", "10.88.0.1",
                              "-netport", "7916"}));
    // Without a port, "-netport" is left out together with its value.
    EXPECT_EQ(
        clientCommandLine("/opt/my game/simcore.exe", "two words", "server.example", std::nullopt),
        (ArgumentVector{"/opt/my game/simcore.exe", "-client", "two words", "server.example"}));
}

} // namespace
} // namespace av

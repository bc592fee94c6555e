/*
 * Recognises Windows executables, builds the argument list, environment override and error text
 * for running one under Wine, and matches window classes against the game's executables. The
 * functions keep no state and start nothing themselves.
 */
#include "game_interface/core/wine_program.h"

#include <algorithm>
#include <cctype>

namespace av {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // The size test must come first, since std::equal reads as many characters of b as a has; the
    // unsigned char casts keep tolower defined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool isWindowsProgramStart(std::string_view firstBytes) {
    // Fewer than two bytes, as from an empty file, give false.
    return firstBytes.starts_with(kWindowsProgramMagic);
}

ArgumentVector wineCommandLine(std::string_view wineProgram, const ArgumentVector& arguments) {
    ArgumentVector line;
    line.reserve(arguments.size() + 1);
    line.emplace_back(wineProgram);
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
}

std::vector<EnvironmentOverride> wineEnvironment(const WineSettings& settings) {
    if (settings.prefix.empty())
        return {};
    return {{std::string(wine::kPrefixVariable), settings.prefix}};
}

std::string wineMissingLine(std::string_view wineCommand, std::string_view program) {
    std::string line = "Cannot start ";
    line += program;
    line += ": Wine command \"";
    line += wineCommand;
    line += "\" not found";
    return line;
}

bool namesGameExecutable(std::string_view className) {
    // Whole names are compared: "SimCore.EXE" matches "simcore.exe", while "simcore" matches
    // nothing.
    return std::any_of(kGameBuilds.begin(), kGameBuilds.end(), [className](const GameBuild& b) {
        return equalIgnoringCase(className, b.executable);
    });
}

} // namespace av

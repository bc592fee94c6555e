/*
 * Builds a small game folder from constant tables. makeGameFolder places the executable under each
 * build name, then writes the aircraft data, the lists and the start positions through one writer
 * that makes the parent folders itself. gameFolderPacks and gameFolderFields give the answers that
 * a reader of this folder is expected to reach. They are kept by hand, so a change in a table
 * needs the matching change there. The first failure ends the work with a message and leaves in
 * place what was already written.
 */
#include "avsim/game_folder_maker.h"

#include "game_interface/core/game_program.h"

#include <fstream>
#include <system_error>

namespace av {

namespace {

// Both views point at string literals, which lets the tables be constexpr and stay valid for the
// whole run.
struct DataFile {
    std::string_view path; // below the game folder, "/" separated, letter case as on disk
    std::string_view text; // lines separated by "\n"; written with CR LF
};

// Aircraft data files. Identities come quoted, unquoted with inner blanks, with blanks around
// them, and in Shift-JIS; one file has no identity line at its first column at all.
constexpr DataFile kAircraftData[] = {
    {"aircraft/f16/F16.DAT", "REM F-16C\n"
                             "AIRCRAFT\n"
                             "IDENTIFY \"F-16C_FIGHTING_FALCON\"\n"
                             "CATEGORY FIGHTER\n"
                             "WEIGHCLN 8.9t\n"
                             "WEIGFUEL 3.2t\n"},
    {"aircraft/F18/F18.DAT", "REM F/A-18C\n"
                             "IDENTIFY F-18C HORNET\n"
                             "WEIGFUEL 4900kg\n"},
    {"aircraft/a10/A10.dat", "IDENTIFY \"A-10A THUNDERBOLT II\"\n"
                             "WEIGFUEL 10700lb\n"},
    {"aircraft/mig21/MiG21.dat", "REM second IDENTIFY line is never read\n"
                                 "IDENTIFY \t MIG-21_BIS \t\n"
                                 "IDENTIFY MIG-21_OTHER\n"},
    {"aircraft/noid/NoId.dat", "REM a data file without an identity\n"
                               " IDENTIFY INDENTED_IS_NOT_READ\n"
                               "identify LOWER_CASE_IS_NOT_READ\n"},
    {"aircraft/p51/P51D.dat", "IDENTIFY P-51D_MUSTANG\n"},
    {"aircraft/zero/A6M.DAT", "IDENTIFY \"A6M2 \x97\xEB\x90\xED\"\n"},
    {"aircraft/heli/AH64.dat", "IDENTIFY \"AH-64 APACHE\"\n"},
    {"aircraft/heli/uh1.DAT", "IDENTIFY UH-1H\n"},
};

// List files: the data file, a blank or a tab, then the aircraft's other files. Paths are
// spelt in another letter case than on disk, some with "\".
constexpr DataFile kAircraftLists[] = {
    {"aircraft/air_jets.lst",
     "aircraft/f16/f16.dat aircraft/f16/f16coll.srf aircraft/f16/f16cock.srf\n"
     "Aircraft\\F18\\f18.dat aircraft\\f18\\f18coll.srf\n"
     "aircraft/a10/a10.DAT\taircraft/a10/a10coll.srf\n"
     "aircraft/mig21/mig21.dat aircraft/mig21/mig21coll.srf\n"
     "aircraft/noid/noid.dat aircraft/noid/noid.srf\n"
     "aircraft/bare/bare_line_without_blank.dat\n"
     "aircraft/missing/missing.dat aircraft/missing/missing.srf\n"},
    {"aircraft/AIR_Props.LST", "AIRCRAFT/P51/P51D.DAT aircraft/p51/p51coll.srf\n"
                               "aircraft/zero/a6m.dat aircraft/zero/a6mcoll.srf\n"
                               "aircraft/f16/F16.DAT aircraft/f16/f16coll.srf\n"},
    {"aircraft/Air_Heli.Lst", "aircraft\\heli\\ah64.dat aircraft\\heli\\ah64coll.srf\n"
                              "aircraft/heli/UH1.dat aircraft/heli/uh1coll.srf\n"},
};

// Scenery lists: field name, field file, start-position file, another file.
constexpr DataFile kSceneryLists[] = {
    {"scenery/sce_main.lst", "AIRBASE1 scenery/airbase1/airbase1.fld scenery/airbase1/airbase1.stp "
                             "scenery/airbase1/airbase1.yfs\n"
                             "AIRBASE2\tscenery\\AirBase2\\ab2.fld\tScenery\\AirBase2\\AB2."
                             "STP\tscenery\\AirBase2\\ab2.yfs\n"},
    {"scenery/SCE_Islands.LST", "ISLANDS scenery/islands/islands.fld scenery/islands/Islands.Stp "
                                "scenery/islands/islands.yfs\n"},
};

// An N line opens a start position, and the C and P lines below it belong to it until the next N.
// The positions of AIRBASE1 have blank lines between them and the others do not; AIRBASE2
// separates values by tabs in one position and by blanks in the other. The N names, in file order,
// are the startPositions of gameFolderFields.
constexpr DataFile kStartPositions[] = {
    {"scenery/airbase1/AirBase1.STP", "N RWY01_NORTH\n"
                                      "C POSITION 0.0m 10.0m -1500.0m\n"
                                      "C ATTITUDE 0.0deg 0.0deg 0.0deg\n"
                                      "C INITSPED 0.0kt\n"
                                      "C CTLTHROT 0.0\n"
                                      "C CTLLDGEA 1.0\n"
                                      "P IFF 0\n"
                                      "\n"
                                      "N RWY19_SOUTH\n"
                                      "C POSITION 0.0m 10.0m 1500.0m\n"
                                      "C ATTITUDE 180.0deg 0.0deg 0.0deg\n"
                                      "C INITSPED 0.0kt\n"
                                      "P IFF 1\n"
                                      "\n"
                                      "N AIR_EAST_HIGH\n"
                                      "C POSITION 3000.0m 3000.0m 0.0m\n"
                                      "C INITSPED 300.0kt\n"
                                      "C CTLLDGEA 0.0\n"},
    {"scenery/AirBase2/ab2.stp", "N NORTH_PAD\n"
                                 "C POSITION\t100.5m\t0.0m\t-250.0m\n"
                                 "N SOUTH_PAD\n"
                                 "C POSITION -100.0m 0.0m 250.0m\n"},
    {"scenery/islands/islands.stp", "N ISLAND_A\n"
                                    "C POSITION -5000.0m 20.0m -5000.0m\n"
                                    "N ISLAND_B\n"
                                    "C POSITION 5000.0m 20.0m 5000.0m\n"},
};

// Puts a CR before each LF: "a\nb\n" has 4 characters and becomes 6 bytes. Table lines must
// therefore end in a bare \n, since \r\n would come out with two CRs. A failure can leave a partly
// written file behind.
bool writeCrLf(const std::filesystem::path& file, std::string_view text, std::string& error) {
    std::error_code ec;
    // The result is not tested here, because without the folder the open below fails and reports
    // it.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Binary mode keeps the library from translating line ends itself, which on Windows would add
    // a second CR.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    for (const char c : text) {
        if (c == '\n')
            out.put('\r');
        out.put(c);
    }
    // The stream buffers, so a full disk may only show when close flushes the rest; the state is
    // tested after that.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// Puts one build name into the folder, as a link where possible and otherwise as a copy. A failed
// link is no error by itself: the copy overwrites ec, and only its result is reported.
bool placeExecutable(const std::filesystem::path& target, const std::filesystem::path& executable,
                     std::string& error) {
    std::error_code ec;
    // create_symlink does not replace an existing entry, so the one from an earlier run has to go
    // first. A missing target is no error.
    std::filesystem::remove(target, ec);
    // A relative link target is resolved from the link's own folder, not from the working
    // directory: "bin/avsim" linked inside "game" would mean "game/bin/avsim". Hence the absolute
    // path.
    std::filesystem::create_symlink(std::filesystem::absolute(executable, ec), target, ec);
    if (!ec)
        return true;
    // A file system without links gets copies.
    std::filesystem::copy_file(executable, target,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot place " + target.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

// The first list has seven lines but four identities: NoId.dat has no IDENTIFY at its first
// column, one line has no blank after its path, and missing.dat is not written. Quotes and outer
// blanks are gone and inner blanks became underscores, so "F-18C HORNET" is F-18C_HORNET. The
// F-16C stands in two packs because both lists name its data file.
const std::vector<GameFolderPack>& gameFolderPacks() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<GameFolderPack> packs = {
        {"air_jets.lst",
         {"F-16C_FIGHTING_FALCON", "F-18C_HORNET", "A-10A_THUNDERBOLT_II", "MIG-21_BIS"}},
        {"AIR_Props.LST", {"P-51D_MUSTANG", "A6M2_\x97\xEB\x90\xED", "F-16C_FIGHTING_FALCON"}},
        {"Air_Heli.Lst", {"AH-64_APACHE", "UH-1H"}},
    };
    return packs;
}

// positionsFile has the spelling of kStartPositions, not that of the list: sce_main.lst names
// airbase1.stp where the disk has AirBase1.STP. On a case-sensitive file system a lookup has to
// bridge that difference.
const std::vector<GameFolderField>& gameFolderFields() {
    static const std::vector<GameFolderField> fields = {
        {"AIRBASE1",
         "sce_main.lst",
         "scenery/airbase1/AirBase1.STP",
         {"RWY01_NORTH", "RWY19_SOUTH", "AIR_EAST_HIGH"}},
        {"AIRBASE2", "sce_main.lst", "scenery/AirBase2/ab2.stp", {"NORTH_PAD", "SOUTH_PAD"}},
        {"ISLANDS", "SCE_Islands.LST", "scenery/islands/islands.stp", {"ISLAND_A", "ISLAND_B"}},
    };
    return fields;
}

bool makeGameFolder(const std::filesystem::path& folder, const std::filesystem::path& executable,
                    std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Only ec tells of a failure; create_directories also returns false for a folder that already
    // exists.
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    for (const auto& build : kGameBuilds) {
        if (!placeExecutable(folder / build.executable, executable, error))
            return false;
    }
    for (const auto& f : kAircraftData) {
        // Table paths must stay relative, because the / operator drops the folder when its right
        // side is an absolute path.
        if (!writeCrLf(folder / f.path, f.text, error))
            return false;
    }
    for (const auto& f : kAircraftLists) {
        if (!writeCrLf(folder / f.path, f.text, error))
            return false;
    }
    for (const auto& f : kSceneryLists) {
        if (!writeCrLf(folder / f.path, f.text, error))
            return false;
    }
    for (const auto& f : kStartPositions) {
        if (!writeCrLf(folder / f.path, f.text, error))
            return false;
    }
    return true;
}

} // namespace av

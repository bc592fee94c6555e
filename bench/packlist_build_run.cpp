// The pack list builder core over a game folder, as the page runs it but without a window:
// scan <GAME_FOLDER>/aircraft/air*.lst, load OUTPUT, append the new aircraft to it. Prints the
// counts, so a timing run can be checked (bench/packlist_build.sh).
//
//   packlist_build_run GAME_FOLDER OUTPUT

#include "packlist/core/packlist.h"
#include "packlist/core/packlist_builder.h"

#include <atomic>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packlist_build_run GAME_FOLDER OUTPUT\n");
        return 2;
    }
    const std::filesystem::path game = argv[1];
    const std::filesystem::path output = argv[2];
    const auto lists = av::ScanListFiles(game, {});
    if (lists.empty()) {
        std::fprintf(stderr, "packlist_build_run: no aircraft/air*.lst below %s\n", argv[1]);
        return 1;
    }
    av::CPacklist known;
    const std::size_t before = known.Load(output);
    const std::atomic<bool> running{true};
    const auto result = av::BuildPacklist(lists, game, output, known, running, {}, {});
    std::printf("list files %zu, read %zu, known before %zu, identities written %zu\n",
                lists.size(), result.listFilesRead, before, result.identitiesWritten);
    return 0;
}

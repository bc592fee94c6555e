// Avclnt's settings file as start-up input, whatever bytes it holds: the whole headless
// program starts with them as Avclnt.ini and replays a small game capture as one of its
// players. It must end normally and leave the file as it found it (a replay saves nothing).
#include "fuzz/avclnt_main.h"
#include "fuzz/linux/program_run.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const av::fuzz::ProgramRun run("avclnt_startup");
    static const std::string capture = av::fuzz::dataPath("game.pcap");

    run.clear();
    run.write("Avclnt.ini", data, size);
    run.write("Packlist.txt", "\r\nPack=jets\r\nF-15C\r\nF-16C\r\n");
    const int status =
        run.run("Avclnt", {"--headless", "--replay", capture, "--local-address", "10.88.1.1"},
                av::fuzz::runAvclnt);
    if (status != 0)
        std::abort();
    if (av::fuzz::readFile(run.folder() / "Avclnt.ini") !=
        std::string_view(reinterpret_cast<const char*>(data), size))
        std::abort();
    return 0;
}

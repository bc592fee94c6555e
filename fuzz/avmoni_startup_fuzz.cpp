// Avmoni's settings file as start-up input, whatever bytes it holds: the whole headless
// program starts with them as Avmoni.ini and replays a small game capture. It must end
// normally, and it must leave the file as it found it (a replay saves no settings).
#include "fuzz/avmoni_main.h"
#include "fuzz/linux/program_run.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const av::fuzz::ProgramRun run("avmoni_startup");
    static const std::string capture = av::fuzz::dataPath("game.pcap");

    run.clear();
    run.write("Avmoni.ini", data, size);
    run.write("Packlist.txt", "\r\nPack=jets\r\nF-15C\r\nF-16C\r\n");
    const int status =
        run.run("Avmoni", {"--headless", "--replay", capture, "--local-address", "10.88.0.1"},
                av::fuzz::runAvmoni);
    if (status != 0)
        std::abort();
    const std::string after = av::fuzz::readFile(run.folder() / "Avmoni.ini");
    if (after != std::string_view(reinterpret_cast<const char*>(data), size))
        std::abort();
    return 0;
}

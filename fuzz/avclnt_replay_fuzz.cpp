// Avclnt's replay of a capture file, whatever bytes the file holds: the whole headless
// program reads it as one of the players, with the chat window open. It ends with 0
// (handled) or 2 (unreadable, or broken off part way), nothing else, and never crashes.
#include "console/core/exit_codes.h"
#include "fuzz/avclnt_main.h"
#include "fuzz/linux/program_run.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const av::fuzz::ProgramRun run("avclnt_replay");

    run.clear();
    run.write("Avclnt.ini", "[DialogData]\r\nStartChat=1\r\nChatLog=1\r\nShowMaxGravity=1\r\n");
    run.write("Packlist.txt", "\r\nPack=jets\r\nF-15C\r\nF-16C\r\n");
    run.write("in.pcap", data, size);
    const int status =
        run.run("Avclnt", {"--headless", "--replay", "in.pcap", "--local-address", "10.88.1.1"},
                av::fuzz::runAvclnt);
    if (status != av::kExitOk && status != av::kExitUnreadableCapture)
        std::abort();
    return 0;
}

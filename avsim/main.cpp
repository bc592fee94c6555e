// avsim, the stand-in game: see avsim_options.h for its command line.

#include "avsim/linux/avsim_app.h"
#include "avsim/avsim_options.h"
#include "avsim/game_folder_maker.h"
#include "avsim/sim_log.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = av::parseAvsimOptions(args, argc > 0 ? argv[0] : "avsim", error);
    if (!options) {
        std::fprintf(stderr, "avsim: %s\n\n%s", error.c_str(), av::avsimUsage().c_str());
        return 2;
    }
    if (options->mode == av::AvsimMode::Help) {
        std::fputs(av::avsimUsage().c_str(), stdout);
        return 0;
    }
    if (options->mode == av::AvsimMode::MakeGameFolder) {
        std::error_code ec;
        std::filesystem::path exe = options->executable;
        if (exe.empty())
            exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (exe.empty() || !av::makeGameFolder(options->gameFolder, exe, error)) {
            std::fprintf(stderr, "avsim: %s\n", ec ? ec.message().c_str() : error.c_str());
            return 1;
        }
        return 0;
    }

    QCoreApplication app(argc, argv);
    std::unique_ptr<av::SimLog> log = options->logFile.empty()
                                          ? std::make_unique<av::SimLog>()
                                          : std::make_unique<av::SimLog>(options->logFile);
    if (!log->isOpen()) {
        std::fprintf(stderr, "avsim: cannot write the log %s\n", options->logFile.c_str());
        return 2;
    }
    av::AvsimApp sim(std::move(*options), *log);
    QObject::connect(&sim, &av::AvsimApp::finished, &app, &QCoreApplication::exit);
    if (!sim.start(error)) {
        log->write("avsim", "FAILED", av::LogFields().add("why", error));
        std::fprintf(stderr, "avsim: %s\n", error.c_str());
        return 3;
    }
    return app.exec();
}

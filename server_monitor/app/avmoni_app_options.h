#pragma once
// What a run of CAvmoniApp is told when it is made.

#include "capture/core/local_addresses.h"
#include "server_monitor/app/live_parts.h"
#include "server_monitor/status/adapter/avmoni_status.h"
#include "server_monitor/traffic/adapter/host_name_lookups.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace av {

struct AvmoniAppOptions {
    // Where "Avmoni.ini", "MoniErrLog.txt", the pack list and the folder "Log" are found: the
    // working folder at start.
    std::filesystem::path workingFolder;
    // The home folder, for the default game folder.
    std::string homeFolder;
    // Replaces the local address list that the host name gives (for captures of another host).
    std::optional<LocalAddressList> localAddresses;
    // Live: the capture is started last and the status is built once a second by a timer.
    // Otherwise the caller hands in datagrams and status ticks itself (a replay), and no host
    // names are looked up: the addresses belong to another time and often another network.
    bool live = true;
    // Live only: whether startUp() ends by starting the capture. The window starts it itself,
    // as the last step of its own start-up.
    bool captureAtStartUp = true;
    // Whether shutDown() writes the settings the application holds when the run is not live;
    // a live run always does, a replay by default leaves the file as it found it.
    bool saveSettingsAtExit = false;
    // The capture, firewall, game windows, G limiter and settings files; the system's when not
    // given.
    std::shared_ptr<LiveParts> liveParts;
    // The reverse lookup of client addresses; the resolver's when not given.
    ReverseLookup hostNameLookup;
    // Live only: the command line's status server options, over [Status].
    StatusOptions status;
    // The player history's file. Without one, a live run keeps it in Log/history.sqlite3 and
    // a replay keeps none (its events belong to another time).
    std::optional<std::filesystem::path> historyFile;
};

} // namespace av

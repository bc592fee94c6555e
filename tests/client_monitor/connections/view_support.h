/*
 * Stands in for the program around the views: it answers their lookups from values a test fills in
 * and records what they report, in order of arrival. Tests set `packs` and `folders` before
 * delivering frames that need them.
 */
#pragma once
// A recording host for connection views and their window set.

#include "client_monitor/connections/core/connection_views.h"

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace av::test {

class RecordingHost : public ConnectionViewHost, public ConnectionViewsListener {
public:
    bool lookupPack(std::string_view identity, ItemName& pack) override {
        // The map has string keys, so the view is copied for the search. On a miss `pack` is left
        // untouched.
        const auto it = packs.find(std::string(identity));
        if (it == packs.end())
            return false;
        pack.assign(it->second);
        return true;
    }
    void playSound(std::string_view file) override { sounds.emplace_back(file); }
    LoginSoundGate& loginSoundGate() override { return gate; }
    void chatLine(const ConnectionView&, std::string_view serverName,
                  std::string_view text) override {
        // The space between name and text is added here, not by the view.
        chats.push_back(std::string(serverName) + " " + std::string(text));
    }
    std::array<std::filesystem::path, 2> startPositionFolders() const override { return folders; }
    // Stores the text at the time of the call, so later changes do not alter earlier entries and
    // repeated reports stay visible.
    void captionChanged(const ConnectionView& view) override { captions.push_back(view.caption()); }
    void viewOpened(const ConnectionView& view) override { opened.push_back(view.id()); }
    void viewClosing(const ConnectionView& view) override { closed.push_back(view.name()); }

    std::map<std::string, std::string> packs;
    LoginSoundGate gate;
    std::array<std::filesystem::path, 2> folders;
    std::vector<std::string> sounds;
    std::vector<std::string> chats;
    std::vector<std::string> captions;
    std::vector<ViewId> opened;
    std::vector<std::string> closed;
};

} // namespace av::test

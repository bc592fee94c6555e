#pragma once
// One watched game connection as its window shows it, without the window: the aircraft table
// and its decoder, the start positions of the connection's field, the title, the sort state,
// the rows of the player list and the caption. The window classes (and the console front end)
// show what this object holds and forward the user's clicks and toggles to it.

#include "client_monitor/connections/core/player_list.h"
#include "client_monitor/connections/core/player_list_settings.h"
#include "client_monitor/flight/core/aircraft_table.h"
#include "client_monitor/flight/core/flight_state_decoder.h"
#include "client_monitor/flight/core/login_sound_gate.h"
#include "client_monitor/flight/core/start_position_table.h"
#include "common/byte_order.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace av {

class ConnectionView;

// What a view needs from the program around it.
class ConnectionViewHost {
public:
    virtual ~ConnectionViewHost() = default;

    // The program's pack list (false and `pack` empty on a miss).
    virtual bool lookupPack(std::string_view identity, ItemName& pack) = 0;
    // Plays a sound file without waiting.
    virtual void playSound(std::string_view file) = 0;
    // The login-sound time shared by all views.
    virtual LoginSoundGate& loginSoundGate() = 0;
    // A player's chat text seen by a view, with the view's server name. The host passes
    // "<serverName> <text>" to its chat window when one exists, and drops it otherwise.
    virtual void chatLine(const ConnectionView& view, std::string_view serverName,
                          std::string_view text) = 0;
    // Game folders to look a field up in, in this order; an empty path is skipped. The first
    // is the folder of the last game start by the program, the second the BaseDir setting.
    virtual std::array<std::filesystem::path, 2> startPositionFolders() const = 0;
    // The view's caption has changed (it was named, or a refresh gave a new text).
    virtual void captionChanged(const ConnectionView& view) = 0;
};

using ViewId = std::uint32_t; // 0 is no view

class ConnectionView : private DecoderOwner {
public:
    static constexpr std::string_view kTitleSeparator = " - ";

    // The settings are copied: later changes of the program's settings reach only views made
    // afterwards, and the view's own toggles reach no other view.
    ConnectionView(ViewId id, const avclnt::PlayerListSettings& settings, ConnectionViewHost& host);

    ConnectionView(const ConnectionView&) = delete;
    ConnectionView& operator=(const ConnectionView&) = delete;

    ViewId id() const { return id_; }

    // The connection's name: the title and the caption become the text.
    void setName(std::string_view name);
    const std::string& name() const { return name_; }
    // The name, with " - " and the field's name once the server has named it.
    const std::string& title() const { return title_; }
    const std::string& caption() const { return caption_; }
    // The server name chat lines carry: the title up to its first " - " (the whole title when
    // it has none or begins with one).
    std::string_view serverName() const;

    // One TCP payload of the connection: a signed length above zero for bytes from the server,
    // zero or below for bytes from the player's client. `now` in whole seconds.
    void deliver(ByteView payload, int signedLength, std::int64_t now);

    // The list refresh: expires silent aircraft, rebuilds and sorts the rows, restores the
    // selection remembered by slot and sets the caption "<title> - N Player(s)".
    void refresh(std::int64_t now);

    // The rows of the last refresh, in list order.
    std::span<const PlayerRow> rows() const { return {rows_.data(), rowCount_}; }
    int listedCount() const { return static_cast<int>(rowCount_); }

    // Bit k set: the row of slot k is selected. Kept by the list before each refresh and
    // applied to the rows it makes.
    void rememberSelection(std::uint32_t slotMask) { selection_ = slotMask; }
    std::uint32_t selection() const { return selection_; }

    // A click on a column header: the sort column flips direction, another column becomes the
    // sort column ascending; then an immediate refresh. Unknown columns are ignored.
    void columnClick(int column, std::int64_t now);
    int sortColumn() const { return sortColumn_; }
    int sortDirection() const { return sortDirection_; }
    // The sort kept in the list layout: +(column + 1) ascending, -(column + 1) descending, 0
    // (or a value naming no column) for column 0 ascending.
    void applySavedSortState(int state);
    int savedSortState() const { return sortDirection_ * (sortColumn_ + 1); }

    // The view's own copy of the list settings, which its menu toggles.
    const avclnt::PlayerListSettings& settings() const { return settings_; }
    void setSettings(const avclnt::PlayerListSettings& settings) { settings_ = settings; }

    AircraftTable& aircraft() { return table_; }
    const AircraftTable& aircraft() const { return table_; }
    const StartPositionTable& startPositions() const { return startPositions_; }
    bool titleExtended() const { return titleExtended_; }

    // Whether a record appears in the list: present, named, receiving and past its second
    // state.
    static bool isListed(const AircraftRecord& record);

private:
    void fieldName(std::string_view name) override;
    void playSound(std::string_view file) override;
    void chatText(std::string_view text) override;
    bool lookupPack(std::string_view identity, ItemName& pack) override;

    void setCaption(std::string caption);

    ViewId id_;
    ConnectionViewHost& host_;
    avclnt::PlayerListSettings settings_;
    AircraftTable table_;
    StartPositionTable startPositions_;
    std::string name_;
    std::string title_;
    std::string caption_;
    bool titleExtended_ = false;
    int sortColumn_ = 0;
    int sortDirection_ = 1;
    std::uint32_t selection_ = 0;
    std::array<PlayerRow, AircraftTable::kSlots> rows_{};
    std::size_t rowCount_ = 0;
};

} // namespace av

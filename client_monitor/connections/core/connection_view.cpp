/*
 * Keeps one connection's aircraft data and turns it into the rows and caption a window shows.
 * Payloads enter through deliver, which hands the table to the decoder and this object as its
 * owner; the decoder's callbacks name the field, pass chat and sounds to the host and look up
 * packs. The rows change only in refresh, so data delivered since then waits for the next one.
 * Clicks and saved sort states set the column and direction that refresh uses.
 */
#include "client_monitor/connections/core/connection_view.h"

namespace av {

namespace {

constexpr std::uint32_t kListedFromSample = 3; // the third state after a (re)start

} // namespace

ConnectionView::ConnectionView(ViewId id, const avclnt::PlayerListSettings& settings,
                               ConnectionViewHost& host)
    : id_(id), host_(host), settings_(settings) {}

void ConnectionView::setName(std::string_view name) {
    name_.assign(name);
    title_.assign(name);
    setCaption(std::string(name));
}

// The result points into title_, so it must not be kept across a setName or fieldName call.
// "Server1 - Field" gives "Server1".
std::string_view ConnectionView::serverName() const {
    const std::string_view title = title_;
    const auto at = title.find(kTitleSeparator);
    if (at == std::string_view::npos || at == 0)
        return title;
    return title.substr(0, at);
}

void ConnectionView::deliver(ByteView payload, int signedLength, std::int64_t now) {
    // Built anew for each payload from the view's current settings, so a setSettings call takes
    // effect with the next payload.
    const DecoderSettings sounds{settings_.sound, settings_.soundFile, settings_.lockon,
                                 settings_.missile};
    decodePayload(DecodeContext{table_, sounds, host_.loginSoundGate(), *this, now}, payload,
                  signedLength);
}

bool ConnectionView::isListed(const AircraftRecord& r) {
    return r.present && !r.userName.empty() && r.receiving && r.sampleCount >= kListedFromSample;
}

void ConnectionView::refresh(std::int64_t now) {
    const bool showOwn = settings_.displaySelf;
    // Expiry has to come before the loop, or aircraft that have gone silent would get rows once
    // more.
    table_.expire(now, showOwn);

    rowCount_ = 0;
    for (int slot = 0; slot < AircraftTable::kSlots; ++slot) {
        if (slot == AircraftTable::kOwnSlot && !showOwn)
            continue;
        const AircraftRecord& r = *table_.slot(slot);
        if (!isListed(r))
            continue;
        PlayerRow& row = rows_[rowCount_++];
        row.slot = slot;
        row.own = slot == AircraftTable::kOwnSlot;
        fillPlayerRow(row, r, startPositions_.Nearest(r.x, r.y, r.z), settings_.showMaxGravity);
        // Sorting works on the cell's formatted text, not on the record's value. sortColumn_ is
        // only ever set to 0-8, which keeps this index inside the cells.
        row.sortText.assign(row.cells[static_cast<std::size_t>(sortColumn_)].view());
    }
    sortPlayerRows(std::span<PlayerRow>(rows_.data(), rowCount_), sortColumn_, sortDirection_);
    // The row array is reused and fillPlayerRow leaves the flag alone, so it is set for every row
    // here. The mask goes by slot: 4 (bit 2) marks the row of slot 2 wherever the sort has put it.
    for (std::size_t i = 0; i < rowCount_; ++i)
        rows_[i].selected = (selection_ >> (rows_[i].slot % 32)) & 1u;

    setCaption(playerCaption(title_, static_cast<int>(rowCount_)));
}

void ConnectionView::columnClick(int column, std::int64_t now) {
    if (column < 0 || column >= kPlayerColumnCount)
        return;
    if (column == sortColumn_) {
        sortDirection_ = sortDirection_ <= -1 ? 1 : -1;
    } else {
        sortColumn_ = column;
        sortDirection_ = 1;
    }
    refresh(now);
}

// The column is stored plus one so that column 0 can carry a sign too: 3 gives column 2 ascending,
// -9 column 8 descending. The rows keep their old order until the next refresh.
void ConnectionView::applySavedSortState(int state) {
    if (state > 0 && state <= kPlayerColumnCount) {
        sortColumn_ = state - 1;
        sortDirection_ = 1;
    } else if (state < 0 && state >= -kPlayerColumnCount) {
        sortColumn_ = -state - 1;
        sortDirection_ = -1;
    } else {
        sortColumn_ = 0;
        sortDirection_ = 1;
    }
}

void ConnectionView::fieldName(std::string_view name) {
    // Only the first name extends the title, while the folder search below runs on each call. The
    // caption follows at the next refresh.
    if (!titleExtended_) {
        title_ += kTitleSeparator;
        title_ += name;
        titleExtended_ = true;
    }
    for (const auto& folder : host_.startPositionFolders()) {
        if (folder.empty())
            continue;
        // The first folder that has the field wins, and Load runs only after a successful
        // FindField.
        if (startPositions_.FindField(folder, name)) {
            startPositions_.Load();
            break;
        }
    }
}

void ConnectionView::playSound(std::string_view file) {
    host_.playSound(file);
}

void ConnectionView::chatText(std::string_view text) {
    host_.chatLine(*this, serverName(), text);
}

bool ConnectionView::lookupPack(std::string_view identity, ItemName& pack) {
    return host_.lookupPack(identity, pack);
}

void ConnectionView::setCaption(std::string caption) {
    // Refreshes repeat often with the same text; the host hears only of real changes.
    if (caption == caption_)
        return;
    // Stored before the call, so a host that reads caption() from the view gets the new text.
    caption_ = std::move(caption);
    host_.captionChanged(*this);
}

} // namespace av

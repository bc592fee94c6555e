// Drives one connection view of the client monitor with arbitrary payloads in both directions
// and refreshes its list after each: nothing may read outside a payload or crash, and the list
// stays within its bounds with texts the window can show (no "nan" or "inf" cells).
//
// Input: records of one flag byte (bit 0: from the server; bits 1-3: seconds to advance the
// clock first), a 16-bit little-endian length, and that many payload bytes (fewer at the end).
#include "client_monitor/connections/core/connection_view.h"
#include "client_monitor/settings/core/avclnt_settings.h"
#include "common/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

class Host : public av::ConnectionViewHost {
public:
    bool lookupPack(std::string_view identity, av::ItemName& pack) override {
        if (identity.empty() || identity.front() != 'F')
            return false;
        pack.assign(identity);
        return true;
    }
    void playSound(std::string_view file) override { check(!file.empty()); }
    av::LoginSoundGate& loginSoundGate() override { return gate; }
    void chatLine(const av::ConnectionView&, std::string_view, std::string_view text) override {
        check(!text.empty() && text.front() == '(');
    }
    std::array<std::filesystem::path, 2> startPositionFolders() const override { return {}; }
    void captionChanged(const av::ConnectionView& view) override { check(!view.caption().empty()); }

    av::LoginSoundGate gate;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Host host;
    av::avclnt::PlayerListSettings settings = av::avclnt::defaultPlayerListSettings();
    settings.sound = true;
    settings.soundFile = "login.wav";
    settings.lockon = "lock.wav";
    settings.missile = "missile.wav";
    settings.showMaxGravity = (size & 1) != 0;
    av::ConnectionView view(1, settings, host);
    view.setName("Server1");

    std::int64_t now = 1000;
    std::size_t pos = 0;
    while (pos < size) {
        const std::uint8_t flags = data[pos++];
        std::size_t length = 0;
        if (size - pos >= 2) {
            length = av::loadU16Le(data + pos);
            pos += 2;
        }
        length = std::min(length, size - pos);
        const av::ByteView payload(data + pos, length);
        pos += length;
        now += (flags >> 1) & 7;
        const int signedLength = static_cast<int>(length);
        view.deliver(payload, (flags & 1) ? signedLength : -signedLength, now);
        view.columnClick(flags >> 4 & 15, now); // also refreshes

        check(view.listedCount() >= 0 && view.listedCount() <= av::AircraftTable::kSlots);
        for (const av::PlayerRow& row : view.rows()) {
            check(row.slot >= 0 && row.slot < av::AircraftTable::kSlots);
            for (const auto& cell : row.cells)
                check(cell.size() <= av::CellText::kCapacity);
            // Numbers show as digits, never as "nan" or "inf".
            for (const auto column :
                 {av::PlayerColumn::Iff, av::PlayerColumn::G, av::PlayerColumn::Fuel,
                  av::PlayerColumn::Flap, av::PlayerColumn::Trim}) {
                const std::string_view text = row.cells[static_cast<std::size_t>(column)].view();
                check(text.find("nan") == std::string_view::npos);
                check(text.find("inf") == std::string_view::npos);
            }
        }
    }
    return 0;
}

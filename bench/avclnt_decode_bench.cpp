// The client monitor's decoding cost: one flight-state frame applied to a view's aircraft
// table (both layouts), a segment of ten states, and the whole path of one captured datagram
// (header walk, direction, checksums, port map, decoding) with 30 aircraft in the table.
#include "capture/core/raw_address.h"
#include "client_monitor/connections/core/connection_router.h"
#include "client_monitor/connections/core/connection_views.h"
#include "client_monitor/flight/core/flight_state_decoder.h"
#include "client_monitor/settings/core/avclnt_settings.h"
#include "protocol/core/messages.h"
#include "tests/capture/datagram_builder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each benchmark first fills its table with 30 aircraft, then decodes one buffer over and over
// that was built before the timed loop, so set-up and frame building stay out of the measured
// time. Three of them call decodePayload directly through a DecodeContext; the last reaches the
// decoder through ConnectionRouter and ConnectionViews. NoOwner serves both callback interfaces
// with bodies that do nothing or hand back empty results, so the time is the decoding's and not
// that of sounds, chat or captions.
class NoOwner : public av::DecoderOwner, public av::ConnectionViewHost {
public:
    void fieldName(std::string_view) override {}
    void playSound(std::string_view) override {}
    void chatText(std::string_view) override {}
    // Clears pack as well as returning false, so a caller that skips the result finds an empty
    // name and not an old one.
    bool lookupPack(std::string_view, av::ItemName& pack) override {
        pack.clear();
        return false;
    }
    av::LoginSoundGate& loginSoundGate() override { return gate; }
    void chatLine(const av::ConnectionView&, std::string_view, std::string_view) override {}
    std::array<std::filesystem::path, 2> startPositionFolders() const override { return {}; }
    void captionChanged(const av::ConnectionView&) override {}

    av::LoginSoundGate gate;
};

Bytes stateA(std::uint32_t id, std::int8_t g) {
    av::FlightStateA s;
    s.objectId = id;
    s.layoutVersion = 4;
    s.x = 1200.5f;
    s.y = 300.0f;
    s.z = -850.25f;
    s.fuel = 1500;
    s.flap = 7;
    s.g = g;
    s.trim = -3;
    return av::writeFlightStateA(s);
}

// Takes g as 16 bits where stateA takes 8: the 712 passed below would not fit an int8_t, whose
// largest value is 127.
Bytes stateB(std::uint32_t id, std::int16_t g) {
    av::FlightStateB s;
    s.objectId = id;
    s.layoutVersion = 3;
    s.x = 1200.5f;
    s.fuel = 1500.0f;
    s.flap = 128;
    s.g = g;
    s.trim = 2;
    return av::writeFlightStateB(s);
}

// A table with 30 other aircraft flying (ids 1000 to 1029) and the own one (id 1).
void fillTable(av::AircraftTable& table, const av::DecodeContext& c) {
    // The frames go in through c but the own id is set through table, so c must have been built
    // over that same table. Ten frames for each of 30 ids make 300 decodes.
    for (std::uint32_t id = 1000; id < 1030; ++id) {
        for (int i = 0; i < 10; ++i) {
            const Bytes f = stateA(id, 30);
            av::decodePayload(c, f, static_cast<int>(f.size()));
        }
    }
    table.own().objectId = 1;
}

void BM_DecodeStateFrameLayoutA(benchmark::State& state) {
    av::AircraftTable table;
    NoOwner owner;
    const av::DecoderSettings settings;
    const av::DecodeContext c{table, settings, owner.gate, owner, 100};
    fillTable(table, c);
    // The aircraft of the middle slot, so the search walks half the table.
    const Bytes frame = stateA(1015, 55);
    for (auto _ : state) {
        // Makes the compiler treat the bytes as used elsewhere, while ClobberMemory makes it
        // finish its writes to memory; without the pair it could drop or merge work between
        // passes.
        benchmark::DoNotOptimize(frame.data());
        av::decodePayload(c, frame, static_cast<int>(frame.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeStateFrameLayoutA);

void BM_DecodeStateFrameLayoutB(benchmark::State& state) {
    av::AircraftTable table;
    NoOwner owner;
    const av::DecoderSettings settings;
    const av::DecodeContext c{table, settings, owner.gate, owner, 100};
    fillTable(table, c);
    // fillTable sends layout A only, so this is the first layout B frame the table gets, for an
    // aircraft it has already been sent.
    const Bytes frame = stateB(1015, 712);
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame.data());
        av::decodePayload(c, frame, static_cast<int>(frame.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeStateFrameLayoutB);

// Ten states of different aircraft in one payload; items are frames.
void BM_DecodeSegmentOfTenStates(benchmark::State& state) {
    av::AircraftTable table;
    NoOwner owner;
    const av::DecoderSettings settings;
    const av::DecodeContext c{table, settings, owner.gate, owner, 100};
    fillTable(table, c);
    Bytes payload;
    // Steps of 3 give 1000, 1003 and so on to 1027, which is ten frames; the factor 10 in
    // SetItemsProcessed depends on this count.
    for (std::uint32_t id = 1000; id < 1030; id += 3) {
        const Bytes f = stateA(id, 42);
        payload.insert(payload.end(), f.begin(), f.end());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(payload.data());
        av::decodePayload(c, payload, static_cast<int>(payload.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_DecodeSegmentOfTenStates);

// One captured datagram from the server with one state, through the router to the view.
void BM_ClientDatagramPath(benchmark::State& state) {
    NoOwner host;
    const av::avclnt::PlayerListSettings settings = av::avclnt::defaultPlayerListSettings();
    av::ConnectionViews views(settings, host);
    const av::ServerPortList ports(7915);
    const bool checksum = true;
    av::ConnectionRouter router(views, ports, checksum);
    // Must equal fields.destination, just as the 7915 in ports must equal fields.sourcePort:
    // together they make the datagram one that the server sent to this machine.
    const std::uint32_t local[] = {av::rawAddress(10, 88, 0, 2)};
    router.setLocalAddresses(local);

    av::test::DatagramSpec fields;
    fields.source = {10, 88, 0, 1};
    fields.destination = {10, 88, 0, 2};
    fields.sourcePort = 7915;
    fields.destinationPort = 40000;
    // The same ids and states as in fillTable, but sent as whole datagrams so that they take the
    // router's path to the view. No own id is set here.
    for (std::uint32_t id = 1000; id < 1030; ++id) {
        fields.payload = stateA(id, 30);
        for (int i = 0; i < 10; ++i)
            router.onDatagram(av::test::buildDatagram(fields), 100);
    }
    fields.payload = stateA(1015, 55);
    const Bytes datagram = av::test::buildDatagram(fields);
    for (auto _ : state) {
        benchmark::DoNotOptimize(datagram.data());
        router.onDatagram(datagram, 100);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClientDatagramPath);

} // namespace

// Walks arbitrary bytes as one captured payload and runs every frame through every message
// reader and the answers table: nothing may read outside the frame or crash.
#include "common/byte_order.h"
#include "protocol/core/answers.h"
#include "protocol/core/frame_walk.h"
#include "protocol/core/messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Aborting makes the fuzzer report a crash, and unlike assert() it still works when NDEBUG is
// defined.
void check(bool ok) {
    if (!ok)
        std::abort();
}

// Touches every byte of a text so a view that points outside the input shows under ASan.
std::size_t touch(std::string_view text) {
    // The sum is returned so that the reads have a use and are not optimised away.
    std::size_t sum = 0;
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    return sum;
}

// Gives one payload to each reader whatever the frame's type, so a reader also meets payloads too
// short for it or laid out for another message. Optional results are used only when present.
void readAll(av::ByteView p) {
    using namespace av;
    // Volatile, so that the stores must stay in an optimised build.
    volatile std::size_t sink = 0;
    const Login login = readLogin(p);
    sink = sink + login.userName.size();
    sink = sink + touch(readFieldName(p).name);
    if (const auto add = readAddObject(p))
        sink = sink + add->aircraftName.size() + add->userName.size();
    if (const auto ack = readAck(p))
        sink = sink + ack->code;
    if (const auto join = readJoin(p))
        sink = sink + join->aircraftName.size() + join->startPosition.size();
    if (const auto head = readFlightStateHead(p))
        sink = sink + head->layoutVersion;
    if (const auto a = readFlightStateA(p))
        sink = sink + a->flap;
    if (const auto b = readFlightStateB(p))
        sink = sink + b->flap;
    if (const auto leave = readLeave(p))
        sink = sink + leave->objectId;
    if (const auto remove = readRemoveObject(p))
        sink = sink + remove->objectId;
    if (const auto lockOn = readLockOn(p))
        sink = sink + lockOn->objectId;
    if (const auto missile = readMissile(p))
        sink = sink + missile->objectId;
    if (const auto damage = readDamage(p))
        sink = sink + damage->damageValue;
    if (const auto command = readAircraftCommand(p))
        sink = sink + touch(command->text);
    sink = sink + touch(readChat(p).text);
    if (const auto identity = readIdentity(p))
        sink = sink + identity->userName.size();
}

} // namespace

// Here walked is the offset at which the next frame must begin, so the checks demand frames in
// input order, without gaps or overlaps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const av::ByteView input(data, size);
    std::size_t walked = 0;
    av::walkFrames(input, [&](const av::FrameView& f) {
        check(f.frame.data() == data + walked);
        check(f.frame.size() >= av::kFrameHeadSize);
        // The length field does not count its own 4 bytes: a value of 20 means a frame of 24.
        check(f.frame.size() == std::size_t{av::loadU32Le(f.frame.data())} + 4);
        check(f.payload.data() == f.frame.data() + av::kFrameHeadSize);
        walked += f.frame.size();
        // Confirms that the frame ends within the input before the readers go through its payload.
        check(walked <= size);
        readAll(f.payload);
        // An answer must itself parse as a frame, whatever payload prompted it.
        for (const auto& answer : av::answersTo(f))
            check(av::viewFrame(answer).has_value());
    });
    return 0;
}

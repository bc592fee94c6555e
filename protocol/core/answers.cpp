#include "protocol/core/answers.h"

#include "protocol/core/messages.h"

namespace av {

namespace {

// The part of an add-object frame that its acknowledgement repeats: both 16-bit words and the
// object id.
constexpr std::size_t kAddObjectAckBytes = 8;

FrameBytes unchanged(const FrameView& frame) {
    return FrameBytes(frame.frame.begin(), frame.frame.end());
}

} // namespace

std::vector<FrameBytes> answersTo(const FrameView& received) {
    std::vector<FrameBytes> answers;
    switch (static_cast<MsgType>(received.type)) {
    case MsgType::FieldName:
        answers.reserve(5);
        answers.push_back(writeAck({9, 0}));
        answers.push_back(writeAck({10, 0}));
        answers.push_back(writeAck({11, 0}));
        answers.push_back(unchanged(received));
        answers.push_back(writeType33());
        break;
    case MsgType::AddObject:
        if (received.payload.size() >= kAddObjectAckBytes)
            answers.push_back(writeFrame(MsgType::Ack, received.payload.first(kAddObjectAckBytes)));
        break;
    case MsgType::Type16:
        answers.push_back(writeAck({7, 0}));
        break;
    case MsgType::Type33:
        answers.push_back(writeAck({4, 0}));
        break;
    case MsgType::Type43:
    case MsgType::Type44:
        answers.push_back(unchanged(received));
        break;
    default:
        break;
    }
    return answers;
}

} // namespace av

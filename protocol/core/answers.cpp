#include "protocol/core/answers.h"

#include "protocol/core/message_layouts.h"
#include "protocol/core/messages.h"

namespace av {

namespace {

// The part of an add-object frame that its acknowledgement repeats: both 16-bit words and the
// object id.
constexpr std::size_t kAddObjectAckBytes = AddObjectLayout::kObjectId.end();

FrameBytes unchanged(const FrameView& frame) {
    return FrameBytes(frame.frame.begin(), frame.frame.end());
}

} // namespace

std::vector<FrameBytes> answersTo(const FrameView& received) {
    std::vector<FrameBytes> answers;
    switch (static_cast<MsgType>(received.type)) {
    case MsgType::FieldName:
        answers.reserve(kFieldNameAckCodes.size() + 2); // then the echo and type 33
        for (const std::uint32_t code : kFieldNameAckCodes)
            answers.push_back(writeAck({code, kAnswerAckValue}));
        answers.push_back(unchanged(received));
        answers.push_back(writeType33());
        break;
    case MsgType::AddObject:
        if (received.payload.size() >= kAddObjectAckBytes)
            answers.push_back(writeFrame(MsgType::Ack, received.payload.first(kAddObjectAckBytes)));
        break;
    case MsgType::Type16:
        answers.push_back(writeAck({kType16AckCode, kAnswerAckValue}));
        break;
    case MsgType::Type33:
        answers.push_back(writeAck({kType33AckCode, kAnswerAckValue}));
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

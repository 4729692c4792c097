#include "storage/commands/tcg/payload_maker.h"

#include "common/log.h"
#include "storage/commands/tcg/uid_table.h"

namespace ostrivan::tcg {
namespace {

constexpr size_t kUidSize = 8;
constexpr size_t kHalfUidSize = 4;
// More than any payload with a password needs, so that growing never leaves a copy of one behind.
constexpr size_t kReservedSize = 256;

}  // namespace

PayloadMaker::PayloadMaker(uint32_t tperSessionNumber, uint32_t hostSessionNumber, uint16_t comId)
    : tperSessionNumber_(tperSessionNumber), hostSessionNumber_(hostSessionNumber), comId_(comId) {
    payload_.reserve(kReservedSize);
}

PayloadMaker& PayloadMaker::AddToken(uint8_t token) {
    payload_.push_back(token);
    return *this;
}

PayloadMaker& PayloadMaker::AddNumber(uint64_t value, size_t width) {
    payload_.resize(payload_.size() + width);
    ByteWriter(payload_).Be(payload_.size() - width, width, value);
    return *this;
}

PayloadMaker& PayloadMaker::AddUint(uint64_t value) {
    if (value <= kMaxTinyValue) return AddToken(static_cast<uint8_t>(value));
    const uint8_t width = value <= UINT8_MAX ? 1 : value <= UINT16_MAX ? 2 : value <= UINT32_MAX ? 4 : 8;
    return AddToken(kShortAtom | width).AddNumber(value, width);
}

PayloadMaker& PayloadMaker::AddBytes(ByteView bytes) {
    const size_t length = bytes.size();
    if (length <= kMaxShortLength) {
        AddNumber(kShortAtom | kShortAtomIsBytes | length, 1);
    } else if (length <= kMaxMediumLength) {
        AddNumber((kMediumAtom | kMediumAtomIsBytes) << 8 | length, 2);
    } else if (length <= kMaxLongLength) {
        AddToken(kLongAtom | kLongAtomIsBytes).AddNumber(length, 3);
    } else {
        LOG_ERROR(L"Not support the Long atom for bytes string");
        return *this;
    }
    Append(payload_, bytes);
    return *this;
}

PayloadMaker& PayloadMaker::AddUID(int key) {
    const ByteView uid = TcgUidTable::Find(key);
    if (uid.size() != kUidSize) LOG_ERROR(L"Invalid UID: " << key);
    AddToken(kShortAtom | kShortAtomIsBytes | kUidSize);
    Append(payload_, uid);
    return *this;
}

PayloadMaker& PayloadMaker::AddHalfUID(int key) {
    const ByteView uid = TcgUidTable::Find(key);
    if (uid.size() != kHalfUidSize) LOG_ERROR(L"Invalid UID: " << key);
    AddToken(kShortAtom | kShortAtomIsBytes | kHalfUidSize);
    Append(payload_, uid);
    return *this;
}

PayloadMaker& PayloadMaker::AddStatusList() {
    return BeginList().AddToken(kStatusSuccess).AddToken(0).AddToken(0).EndList();
}

PayloadMaker& PayloadMaker::BeginCall(int object, int method) {
    return AddToken(kCall).AddUID(object).AddUID(method).BeginList();
}

PayloadMaker& PayloadMaker::EndCall() {
    return EndList().AddToken(kEndOfData).AddStatusList();
}

Secret<Bytes> PayloadMaker::MakeMessage() const {
    const size_t size = kPayloadOffset + (payload_.size() + 3) / 4 * 4;
    Secret<Bytes> message(size);
    ByteWriter(message)
        .Be16(kComIdOffset, comId_)
        .Be32(kComPacketLengthOffset, static_cast<uint32_t>(size - kPacketOffset))
        .Be32(kTperSessionOffset, tperSessionNumber_)
        .Be32(kHostSessionOffset, hostSessionNumber_)
        .Be32(kPacketLengthOffset, static_cast<uint32_t>(size - kSubPacketOffset))
        .Be32(kSubPacketLengthOffset, static_cast<uint32_t>(payload_.size()))
        .Copy(kPayloadOffset, payload_);
    return message;
}

// The session manager answers a call with a call; a method in a session answers with its list of results; session and
// transaction tokens are echoed.
uint8_t PayloadMaker::ReplyToken() const {
    const bool inSession = tperSessionNumber_ != 0 || hostSessionNumber_ != 0;
    return payload_.at(0) == kCall && inSession ? kStartList : payload_.at(0);
}

}  // namespace ostrivan::tcg

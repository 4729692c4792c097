// The device's outside: the security protocols, discovery and the ComPacket framing.
#include "sim/tcg/opal_device.h"

#include <algorithm>
#include <utility>

namespace ostrivan::sim {
namespace {

using tcg::Octets;

// Discovery answers on this ComID alone; packets and stack resets use baseComId.
constexpr uint16_t kDiscoveryComId = 0x0001;
constexpr uint32_t kStackResetRequest = 2;

// A big-endian number at a fixed place in a message. Read and Write do not check the message's
// length, so it must reach End() before either is called.
struct Field {
    size_t offset;
    size_t size;

    size_t End() const { return offset + size; }
    uint64_t Read(std::span<const uint8_t> message) const { return tcg::ReadBigEndian(message.subspan(offset, size)); }
    void Write(std::span<uint8_t> message, uint64_t value) const {
        tcg::WriteBigEndian(message.subspan(offset, size), value);
    }
};

// Each length field is the last of its header and counts what follows it.
constexpr Field kComId{4, 2};
// Ends at byte 20, so it counts the bytes from 20 on; the two lengths below count from 44 and from
// 56.
constexpr Field kComPacketLength{16, 4};
// Both 32-bit numbers are read as one 64-bit value, so a single comparison covers the pair.
constexpr Field kSessionNumbers{20, 8};  // the TPer's, then the host's
constexpr Field kPacketLength{40, 4};
constexpr Field kSubPacketKind{50, 2};
constexpr Field kSubPacketLength{52, 4};

constexpr Field kResetComId{0, 2};
constexpr Field kResetRequestCode{4, 4};
constexpr Field kResetDataLength{10, 2};
constexpr Field kResetResult{12, 4};

constexpr size_t kDiscoveryHeaderSize = 48;
constexpr Field kDiscoveryLength{0, 4};
constexpr Field kDiscoveryRevision{4, 4};

// 5 becomes 8, while 0 and 8 stay. In 64 bits the sum cannot wrap for a 32-bit length.
uint64_t PaddedToDword(uint64_t size) {
    return (size + 3) / 4 * 4;
}

// The three lengths must end at the same byte. A payload of 5 bytes ends at 56 + 8 = 64, so the
// packet's length must be 20 and the ComPacket's 44. Bytes after that end are allowed, as when a
// host sends whole sectors.
bool IsWellFramed(std::span<const uint8_t> message) {
    if (message.size() < kSubPacketLength.End()) return false;
    const uint64_t end = kSubPacketLength.End() + PaddedToDword(kSubPacketLength.Read(message));
    return end <= message.size() && kSubPacketKind.Read(message) == 0 &&
           kComPacketLength.End() + kComPacketLength.Read(message) == end &&
           kPacketLength.End() + kPacketLength.Read(message) == end;
}

Octets Frame(uint16_t comId, uint64_t sessionNumbers, const Octets& payload) {
    Octets message(kSubPacketLength.End() + static_cast<size_t>(PaddedToDword(payload.size())));
    kComId.Write(message, comId);
    // With its lengths left at zero, the frame says that no reply is waiting.
    if (payload.empty()) return message;
    kComPacketLength.Write(message, message.size() - kComPacketLength.End());
    kSessionNumbers.Write(message, sessionNumbers);
    kPacketLength.Write(message, message.size() - kPacketLength.End());
    // The size without padding, unlike the outer lengths, so that the reader can tell the payload
    // from the padding.
    kSubPacketLength.Write(message, payload.size());
    std::ranges::copy(payload, message.data() + kSubPacketLength.End());
    return message;
}

Octets StackResetReply(uint16_t comId, bool done) {
    Octets reply(kResetResult.End());
    kResetComId.Write(reply, comId);
    if (done) {
        kResetRequestCode.Write(reply, kStackResetRequest);
        kResetDataLength.Write(reply, kResetResult.size);
    }
    return reply;
}

// The length counts the body without the 4 bytes before it: 12 makes a descriptor of 16 bytes. A
// shorter body is filled up with zeros.
void AppendFeature(Octets& discovery, uint16_t code, uint8_t length, Octets body) {
    constexpr uint8_t kVersion1 = 0x10;
    body.resize(length);
    discovery.insert(discovery.end(), {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), kVersion1, length});
    discovery.insert(discovery.end(), body.begin(), body.end());
}

}  // namespace

bool OpalDevice::SecuritySend(uint8_t protocol, uint16_t specific, std::span<const uint8_t> data) {
    if (specific != baseComId) return false;
    if (protocol == kTcgProtocol) return AcceptComPacket(data);
    return protocol == kComIdProtocol && AcceptStackReset(data);
}

bool OpalDevice::SecurityReceive(uint8_t protocol, uint16_t specific, std::span<uint8_t> data) {
    Octets reply;
    if (protocol == kTcgProtocol && specific == kDiscoveryComId) {
        reply = Discovery();
    } else if (protocol == kTcgProtocol && specific == baseComId) {
        // Taking the reply empties waitingReply_, which lets AcceptComPacket take the next
        // request.
        reply = waitingReply_.empty() ? Frame(baseComId, 0, {}) : std::exchange(waitingReply_, {});
    } else if (protocol == kComIdProtocol && specific == baseComId) {
        reply = StackResetReply(baseComId, std::exchange(stackResetDone_, false));
    } else {
        return false;
    }
    // The caller's buffer sets the size: a longer one is filled with zeros, and a shorter one gets
    // just the start of the reply.
    reply.resize(data.size());
    std::ranges::copy(reply, data.begin());
    return true;
}

// What is enabled for locking becomes locked, and what was locked stays so. The session and any
// waiting reply are lost; the other table contents stay.
void OpalDevice::PowerCycle() {
    ResetStack();
    tables.readLocked = tables.readLocked || tables.readLockEnabled;
    tables.writeLocked = tables.writeLocked || tables.writeLockEnabled;
    tables.mbrDone = false;
}

// Sets the enabling flags but no locked flag; PowerCycle turns the one into the other.
void OpalDevice::EnableLocking(const std::string& password) {
    tables.Activate();
    for (tcg::Authority& admin : tables.admins) admin.pin = password;
    tables.readLockEnabled = tables.writeLockEnabled = true;
}

bool OpalDevice::IsLocked() const {
    return (tables.readLockEnabled && tables.readLocked) || (tables.writeLockEnabled && tables.writeLocked);
}

bool OpalDevice::AcceptComPacket(std::span<const uint8_t> message) {
    // One request at a time: the next is refused until the last reply has been fetched. The
    // framing is checked before the ComID is read, as that proves the message long enough.
    if (!waitingReply_.empty() || !IsWellFramed(message) || kComId.Read(message) != baseComId) return false;

    const uint64_t numbers = kSessionNumbers.Read(message);
    const auto payload = message.subspan(kSubPacketLength.End(), static_cast<size_t>(kSubPacketLength.Read(message)));
    Exchange exchange;
    Octets reply;
    // Zero for both numbers addresses no session yet, so it can only start one.
    if (numbers == 0) {
        reply = StartSession(payload, exchange);
    } else if (session_ && numbers == (uint64_t{session_->tperNumber} << 32 | session_->hostNumber)) {
        reply = ContinueSession(payload, exchange);
    }
    ++exchangeCount_;
    if (isRecording()) exchanges.push_back(exchange);
    // Comes after the recording, so `exchanges` keeps the exchange as it was, and before the
    // framing, so the lengths fit a changed reply.
    if (tamper) tamper(exchange, reply);
    waitingReply_ = Frame(baseComId, numbers, reply);
    return true;
}

bool OpalDevice::AcceptStackReset(std::span<const uint8_t> request) {
    if (request.size() < kResetRequestCode.End() || kResetComId.Read(request) != baseComId ||
        kResetRequestCode.Read(request) != kStackResetRequest) {
        return false;
    }
    // Must come before the flag is set, because it clears that flag. The tables are untouched, so
    // a stack reset locks and unlocks nothing.
    ResetStack();
    stackResetDone_ = true;
    ++stackResets;
    return true;
}

void OpalDevice::ResetStack() {
    session_.reset();
    waitingReply_.clear();
    stackResetDone_ = false;
}

Octets OpalDevice::Discovery() const {
    enum Feature : uint16_t { kTper = 0x0001, kLocking = 0x0002, kGeometry = 0x0003, kOpalV2 = 0x0203 };
    constexpr uint8_t kSynchronousAndStreaming = 0x11;
    constexpr uint8_t kSupportedAndEncrypting = 0x09;
    // Bit 1 is the active locking SP, bit 2 locked, bit 4 the MBR enabled and bit 5 the MBR done.
    // An active, locked device without the MBR gives 0x09 | 0x02 | 0x04 = 0x0F.
    const auto lockingFlags = static_cast<uint8_t>(kSupportedAndEncrypting | tables.lockingSpActive << 1 |
                                                   IsLocked() << 2 | tables.mbrEnabled << 4 | tables.mbrDone << 5);

    Octets discovery(kDiscoveryHeaderSize);
    AppendFeature(discovery, kTper, 12, {kSynchronousAndStreaming});
    AppendFeature(discovery, kLocking, 12, {lockingFlags});
    AppendFeature(discovery, kGeometry, 28, {});
    AppendFeature(discovery, kOpalV2, 16,
                  {static_cast<uint8_t>(baseComId >> 8), static_cast<uint8_t>(baseComId), 0, 1});
    // Written once all features are in: 48 + 16 + 16 + 32 + 20 = 132 bytes, less the field's own
    // 4, gives 128.
    kDiscoveryLength.Write(discovery, discovery.size() - kDiscoveryLength.End());
    kDiscoveryRevision.Write(discovery, 1);
    return discovery;
}

}  // namespace ostrivan::sim

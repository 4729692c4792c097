/*
 * Runs the password state machine of the bridge: data requests go to Answer, sent payloads to
 * Accept, and false means that the request is not accepted. Answer hands out a nonce, and a later
 * command with an encrypted password, or a shadow write, must contain or prove it. Decrypt and
 * WriteShadow take the nonce away before they check anything, so the host has to fetch a new one
 * after a failure too. The mode decides which requests are open, and several tests rely on the
 * order of its values.
 */
#include "sim/portable/command_bridge.h"

#include <algorithm>
#include <utility>

#include "common/sha256.h"
#include "sim/portable/bridge_key.h"

namespace ostrivan::sim::portable {
namespace {

constexpr size_t kBlockSize = 512;
constexpr size_t kReadBackSize = 0x10000;
constexpr size_t kFieldSize = 32;  // of a password and of a nonce
constexpr size_t kCiphertextSize = 256;
constexpr size_t kSerialSize = 20;

// Byte 0 of a payload.
enum SetUpAction : uint8_t { kFirstName = 1, kFirstPassword = 2 };
enum ChangeAction : uint8_t { kNewPassword = 5, kDeletePassword = 6, kNewName = 9 };
enum ResetAction : uint8_t { kPlainReset = 1, kResetWithSerial = 2 };

// With a proof behind it, a name has bytes 16 to 159, which is 144 bytes; the 256-byte ciphertext
// then ends at 416, within the block.
enum PayloadOffset : size_t { kArgument = 16, kProof = 32, kModulus = 64, kProofBehindName = 160 };
// Lengths are the distance to the next offset: 20 bytes of serial, 40 of model and 8 of firmware.
enum StateOffset : size_t {
    kMode = 0,
    kValid = 4,
    kVersion = 16,
    kSerial = 52,
    kModel = 72,
    kFirmware = 112,
    kRbuf = 120
};

// A field without a zero is taken whole, so a password may fill all its 32 bytes.
std::string UpToZero(ByteView field) {
    return {field.begin(), std::ranges::find(field, 0)};
}

}  // namespace

CommandBridge::CommandBridge(NvmeController& controller)
    : modulus(FromHex(kBridgeModulus)), shadowKey(FromHex(kShadowKey)), drive_(controller.drive) {
    OnVendorProtocol(controller, kBridgeProtocol, [this](const SecurityCommand& command) {
        return command.isSend ? Accept(command.specific, command.dataOut) : Answer(command.specific, command.dataIn);
    });
    drive_.OnPowerCycle([this] {
        // The modes without a password have nothing to lock and outlast the power cycle.
        if (mode == kUnlocked) mode = kLocked;
        nonce.reset();
        shadow.PowerCycle();
    });
}

bool CommandBridge::Answer(uint16_t request, std::span<uint8_t> data) {
    // Shadow data is larger than a block, so it is settled before the 512-byte rule for the other
    // requests.
    if (request == kShadowRead) return data.size() == kReadBackSize && shadow.Read(data);
    if (data.size() != kBlockSize) return false;

    ByteWriter answer(data);
    switch (request) {
        case kCurrentInformation: DescribeState(answer); return true;
        // The name is also readable while locked, as kLocked is the highest mode, but not before a
        // name or password is set.
        case kMasterInformation: answer.Copy(kArgument, ByteView::Of(name)); return mode >= kNoPassword;
        case kRandomKey: answer.Copy(0, randomKey); return true;
        case kShadowNonce: answer.Copy(0, NewNonce()); return true;
        case kChallenge: answer.Copy(0, NewNonce()).Copy(kModulus, modulus); return true;
        default: return false;
    }
}

bool CommandBridge::Accept(uint16_t request, ByteView data) {
    if (request == kShadowWrite) return WriteShadow(data);
    if (data.size() != kBlockSize) return false;

    switch (request) {
        case kSetUp: return SetUp(data);
        case kChange: return Change(data);
        // Open just in the modes below kUnlocked, that is, while there is no password.
        case kShadowControl: return mode < kUnlocked && shadow.Control(data);
        case kValidate: return mode >= kUnlocked && Proves(data, kProof);
        case kFactoryReset: return FactoryReset(data);
        case kUnlock:
            // The mode comes first, so an unlock in the wrong mode leaves the nonce unspent, while
            // a wrong password uses it up.
            if (mode != kLocked || !Proves(data, kProof)) return false;
            mode = kUnlocked;
            return true;
        default: return false;
    }
}

// The two halves of the Rbuf value stand four bytes apart.
void CommandBridge::DescribeState(ByteWriter record) const {
    // By default the value is 00000102h, which puts 0000 at byte 120 and 0102 at byte 124.
    record.U8(kMode, mode)
        .U8(kValid, shadow.valid)
        .Copy(kVersion, shadow.version)
        .Text(kSerial, kModel - kSerial, drive_.serial, ' ')
        .Text(kModel, kFirmware - kModel, drive_.model, ' ')
        .Text(kFirmware, kRbuf - kFirmware, drive_.firmware, ' ')
        .Be16(kRbuf, static_cast<uint16_t>(rbuf >> 16))
        .Be16(kRbuf + 4, static_cast<uint16_t>(rbuf));
}

const Bytes& CommandBridge::NewNonce() {
    // Replaces a nonce still outstanding, so a payload made for the earlier one no longer decrypts
    // to a match. The generator keeps its default seed, which repeats the same sequence in every
    // run.
    nonce.emplace(kFieldSize);
    std::ranges::generate(*nonce, [this] { return static_cast<uint8_t>(nonceSource_()); });
    return *nonce;
}

bool CommandBridge::SetUp(ByteView payload) {
    if (payload[0] == kFirstName && mode == kNothingSet) {
        name = UpToZero(payload.From(kArgument));
        mode = kNoPassword;
        return true;
    }
    // Decrypted before the action is checked, so a payload refused here has spent the nonce as
    // well.
    const auto passwords = Decrypt(payload, kArgument, 1);
    if (payload[0] != kFirstPassword || !passwords || (mode != kNothingSet && mode != kNoPassword)) return false;
    password = passwords->front();
    mode = kUnlocked;
    return true;
}

bool CommandBridge::Change(ByteView payload) {
    // Without a password a new name needs no proof and may run to the end of the payload.
    if (mode == kNoPassword && payload[0] == kNewName) {
        name = UpToZero(payload.From(kArgument));
        return true;
    }
    if (mode != kUnlocked) return false;

    if (payload[0] == kNewName && Proves(payload, kProofBehindName)) {
        name = UpToZero(payload.Sub(kArgument, kProofBehindName - kArgument));
        return true;
    }
    if (payload[0] == kDeletePassword && Proves(payload, kArgument)) {
        password.clear();
        mode = kNoPassword;
        return true;
    }
    // Holds the old password, then the new one. A name change or deletion whose proof failed also
    // ends up here and is refused, its nonce being gone.
    const auto passwords = Decrypt(payload, kArgument, 2);
    if (payload[0] != kNewPassword || !passwords || passwords->front() != password) return false;
    password = passwords->back();
    return true;
}

bool CommandBridge::WriteShadow(ByteView data) {
    const auto used = std::exchange(nonce, std::nullopt);
    // The content comes first and a whole block with the hash of key and nonce last, so 512 bytes
    // of content arrive as 1024, and 512 alone are no write.
    if (!used || data.size() <= kBlockSize) return false;
    Bytes expected(kBlockSize);
    ByteWriter(expected).Copy(0, Sha256().Add(shadowKey).Add(*used).Finish());
    return std::ranges::equal(data.last(kBlockSize), expected) && shadow.Write(data.first(data.size() - kBlockSize));
}

bool CommandBridge::FactoryReset(ByteView payload) {
    std::string serial = drive_.serial;
    // Brought to 20 characters to match the fixed field: a serial of 14 gets six spaces.
    serial.resize(kSerialSize, ' ');
    const bool addressed = payload[0] == kResetWithSerial && payload.Text(kArgument, kSerialSize) == serial;
    if (payload[0] != kPlainReset && !addressed) return false;
    // Reached in any mode and without a password; the stored data is erased together with the
    // password and the name.
    mode = kNothingSet;
    password.clear();
    name.clear();
    drive_.sectors.Erase();
    return true;
}

std::optional<std::vector<std::string>> CommandBridge::Decrypt(ByteView payload, size_t offset, size_t count) {
    const auto used = std::exchange(nonce, std::nullopt);
    const auto message = used ? DecryptWithBridgeKey(payload.Sub(offset, kCiphertextSize)) : std::nullopt;
    // The plaintext is `count` passwords and the nonce, 32 bytes each: exactly 64 bytes for one
    // password and 96 for two.
    if (!message || message->size() != (count + 1) * kFieldSize) return std::nullopt;
    if (!std::ranges::equal(ByteView(*message).last(kFieldSize), *used)) return std::nullopt;

    std::vector<std::string> passwords;
    for (size_t i = 0; i < count; ++i)
        passwords.push_back(UpToZero(ByteView(*message).Sub(i * kFieldSize, kFieldSize)));
    return passwords;
}

bool CommandBridge::Proves(ByteView payload, size_t offset) {
    const auto passwords = Decrypt(payload, offset, 1);
    return passwords && passwords->front() == password;
}

}  // namespace ostrivan::sim::portable

// The bridge of the portable drive that appears as an NVMe controller. It keeps the password, the owner's name and the
// shadow area itself, takes the vendor commands of security protocol FDh, and really decrypts the passwords in them.
#pragma once

#include <optional>
#include <random>
#include <string>

#include "sim/portable/shadow_area.h"
#include "sim/portable/vendor_protocol.h"

namespace ostrivan::sim::portable {

class CommandBridge {
public:
    enum Request : uint16_t {
        kSetUp = 0,
        kMasterInformation = 1,
        kChange = 2,
        kShadowControl = 3,
        kShadowWrite = 4,
        kShadowRead = 5,
        kUnlock = 6,
        kValidate = 7,
        kFactoryReset = 8,
        kRandomKey = 9,
        kCurrentInformation = 10,
        kShadowNonce = 11,
        kChallenge = 32,
    };
    enum Mode : uint8_t { kUninitialised, kNothingSet, kNoPassword, kUnlocked, kLocked };

    // Adds the commands to the controller, whose drive's identity the bridge reports.
    explicit CommandBridge(NvmeController& controller);
    CommandBridge(const CommandBridge&) = delete;

    uint8_t mode = kNothingSet;
    std::string password;
    std::string name;
    ShadowArea shadow;

    uint32_t rbuf = 0x00000102;
    Bytes randomKey{0x3A, 0x91, 0x5C, 0x07, 0xE2, 0x48, 0xB6, 0x1D};
    Bytes modulus;    // as the challenge announces it
    Bytes shadowKey;  // by default the setting's default
    // The last one handed out; each serves one command.
    std::optional<Bytes> nonce;

private:
    bool Answer(uint16_t request, std::span<uint8_t> data);
    bool Accept(uint16_t request, ByteView data);
    void DescribeState(ByteWriter record) const;
    const Bytes& NewNonce();

    bool SetUp(ByteView payload);
    bool Change(ByteView payload);
    bool WriteShadow(ByteView data);
    bool FactoryReset(ByteView payload);

    // The passwords of the encrypted block at `offset`, provided that there are `count` and the nonce is the last one.
    std::optional<std::vector<std::string>> Decrypt(ByteView payload, size_t offset, size_t count);
    bool Proves(ByteView payload, size_t offset);

    Drive& drive_;
    std::mt19937 nonceSource_;
};

}  // namespace ostrivan::sim::portable

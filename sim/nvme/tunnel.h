// The maker's vendor tunnel: commands inside security protocol FEh. The drive keeps one request and hands out its
// answer once, so an answer that is fetched out of turn is refused.
#pragma once

#include <array>
#include <optional>

#include "sim/nvme/controller.h"

namespace ostrivan::sim {

namespace tunnel {

enum Number : uint16_t {
    kVendorInfo = 0x01,
    kStatus = 0x02,
    kAuthenticate = 0x03,
    kIdentify = 0x05,
    kGetLogPage = 0x06,
    kVendorSmart = 0x09,
    kSelfTest = 0x31,
    kLowPowerMode = 0x32,
};

// How the two halves of a command are recorded.
constexpr Opcode Request(uint16_t number) {
    return {Protocol::kVendor, 0x81'0000u | number};
}
constexpr Opcode Answer(uint16_t number) {
    return {Protocol::kVendor, 0x82'0000u | number};
}

}  // namespace tunnel

class VendorTunnel {
public:
    static constexpr uint8_t kProtocol = 0xFE;

    explicit VendorTunnel(NvmeController& controller);

    bool open = true;     // false for another maker's drive, or a driver that blocks the protocol
    bool genuine = true;  // whether it holds the authentication key
    std::array<uint8_t, 4> buildDigits{0x12, 0x34, 0x56, 0x78};
    uint32_t averageEraseCount = 14;
    uint32_t highestCelsius = 63;
    // Answered in place of the true status block.
    std::optional<Bytes> forcedStatus;

private:
    NvmeStatus Serve(const SecurityCommand& command);
    NvmeStatus TakeRequest(uint16_t number, ByteView data);
    NvmeStatus GiveAnswer(const SecurityCommand& command);
    void RunAdmin(Opcode opcode, ByteView request, size_t answerSize);

    Bytes VendorInfo() const;
    Bytes StatusBlock() const;
    Bytes VendorSmart() const;

    NvmeController& controller_;
    uint16_t lastRequest_ = 0;
    bool completed_ = false;
    bool answerWaits_ = false;
    Bytes answer_;
};

}  // namespace ostrivan::sim

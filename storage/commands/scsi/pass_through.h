// One IOCTL_SCSI_PASS_THROUGH_DIRECT request: the system's structure, followed by the area for the sense data.
#pragma once

#include <cstdint>

#include "common/bytes.h"
#include "platform/devices.h"

namespace ostrivan {

class ScsiPassThrough {
public:
    static constexpr size_t kMaxCdbLength = 16;
    static constexpr uint8_t kStatusGood = 0;
    static constexpr uint8_t kStatusCheckCondition = 2;
    // The filler that some requests keep between the structure and the sense area.
    static constexpr uint32_t kSenseFiller = 4;

    enum class Direction : uint8_t { Out = 0, In = 1, None = 2 };

    struct Command {
        ByteView cdb;  // more than kMaxCdbLength bytes throw
        Direction direction = Direction::None;
        const uint8_t* data = nullptr;  // goes to the system as it is; the drive writes to it for Direction::In
        uint32_t length = 0;
        uint32_t timeout = 0;
        uint8_t targetId = 0;
        uint32_t senseFiller = 0;
        uint32_t senseLength = 32;
    };

    // The size of a request without its sense area and filler.
    static size_t HeaderSize();

    explicit ScsiPassThrough(const Command& command);

    // False when the system refused the request; the thread's last error says why.
    bool Send(const platform::Device& device);

    uint8_t Status() const;
    // The whole sense area; what the drive did not fill is zero.
    ByteView Sense() const { return ByteView(request_).From(senseOffset_); }

private:
    size_t senseOffset_;
    Bytes request_;
};

}  // namespace ostrivan

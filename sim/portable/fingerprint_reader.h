// The fingerprint reader of a portable drive, which takes the commands of security protocol F0h.
#pragma once

#include <array>
#include <deque>
#include <optional>

#include "sim/portable/vendor_protocol.h"

namespace ostrivan::sim::portable {

class FingerprintReader {
public:
    enum Request : uint16_t { kEnroll = 1, kRemove = 2, kStatus = 3, kCancel = 5 };
    enum Status : uint32_t { kEnrolled = 4, kDone = 64, kBusy = 65, kIdle = 66 };

    bool Handle(const SecurityCommand& command);

    // The status words that follow each kind of command, one for each poll; the last one stays. An enrolment stores
    // its print when kEnrolled or kDone is reported.
    std::deque<uint32_t> afterEnroll{kBusy, kDone};
    std::deque<uint32_t> afterRemove{kBusy, kDone};
    std::deque<uint32_t> afterCancel{kBusy, kIdle};
    // What the next polls report.
    std::deque<uint32_t> statuses{kIdle};

    std::array<bool, 4> prints{};

private:
    uint32_t Poll();

    std::optional<size_t> enrolling_;
};

}  // namespace ostrivan::sim::portable

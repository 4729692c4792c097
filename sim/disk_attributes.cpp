/*
 * Keeps a disk's attribute bits in two copies and serves the control requests that read and change
 * them. A change reaches the current copy and, if the request asks for it, the persistent one,
 * which a power cycle brings back.
 */
#include "sim/disk_attributes.h"

namespace ostrivan::sim {
namespace {

// Each structure begins with its own size.
constexpr uint32_t kGetSize = 16;
constexpr uint32_t kSetSize = 40;
enum Offset : size_t { kPersist = 4, kAttributes = 8, kMask = 16 };

}  // namespace

DiskAttributes::DiskAttributes(Drive& drive) {
    drive.OnControl(kGet.code, [this](ControlRequest& request) { return Report(request); });
    drive.OnControl(kSet.code, [this](ControlRequest& request) { return Change(request); });
    drive.OnPowerCycle([this] { current = persistent; });
}

bool DiskAttributes::Report(ControlRequest& request) const {
    Bytes answer(kGetSize);
    ByteWriter(answer).Le32(0, kGetSize).Le64(kAttributes, current);
    request.Answer(answer);
    return true;
}

bool DiskAttributes::Change(const ControlRequest& request) {
    if (!(request.access & GENERIC_WRITE)) throw RequestFailed{ERROR_ACCESS_DENIED};
    const ByteView input = request.input;
    if (input.size() < kSetSize || input.Le32(0) != kSetSize) throw RequestFailed{ERROR_INVALID_PARAMETER};

    const uint64_t mask = input.Le64(kMask);
    // Only bits in the mask change: with current 1, mask 2 and attributes 2 the result is 3.
    current = (current & ~mask) | (input.Le64(kAttributes) & mask);
    if (input.U8(kPersist)) persistent = current;
    return true;
}

}  // namespace ostrivan::sim

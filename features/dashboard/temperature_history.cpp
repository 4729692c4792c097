#include "features/dashboard/temperature_history.h"

#include <algorithm>

#include "features/dashboard/wording.h"

namespace ostrivan {

void TemperatureHistory::AddSample(const DiskKey& disk, uint16_t temperature) {
    const std::lock_guard lock(mutex_);
    Samples& samples = samples_[disk];
    // Not simply at the end: the clock may have been set back.
    samples.insert(std::ranges::lower_bound(samples, now, {}, &TemperatureSample::time), {now, temperature});
    _DropOldSamples(samples, now, kWindow);
}

TemperatureHistory::Samples TemperatureHistory::Get(const DiskKey& disk) const {
    const auto copy = [&] {
        const std::lock_guard lock(mutex_);
        const auto found = samples_.find(disk);
        return found == samples_.end() ? Samples() : found->second;
    };
    return Guard(LOG_SITE, {}, copy, kStdException);
}

}  // namespace ostrivan

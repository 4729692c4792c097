#include "storage/factories/nvme_self_test_and_revert/self_test_base.h"

#include <algorithm>
#include <limits>

namespace ostrivan {

int32_t NVMeSelfTestBase::EstimatedSeconds(const NVMeNamespaceInfo& space) {
    constexpr double kSecondsPerByte = 225.0 / (uint64_t{128} << 30);
    const double seconds =
        static_cast<double>(space.capacity) * static_cast<double>(space.BlockSize()) * kSecondsPerByte;
    return static_cast<int32_t>(std::min<double>(seconds, std::numeric_limits<int32_t>::max()));
}

}  // namespace ostrivan

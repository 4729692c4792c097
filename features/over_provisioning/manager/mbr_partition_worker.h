#pragma once

#include "common/drive_layout.h"
#include "features/over_provisioning/manager/partition_worker.h"

namespace ostrivan::over_provisioning {

class MBRPartitionWorker final : public BasePartitionWorker {
public:
    using BasePartitionWorker::BasePartitionWorker;

private:
    static constexpr int64_t kNone = -1;

    bool IsGPT() const override { return false; }
    int _GetDriveLayout() override;
    int _FillDiskLayoutVector() override;
    int _FillLayoutRange(int64_t rangeStart, int64_t rangeLength, int32_t insideExtended) override;

    std::vector<PARTITION_INFORMATION> layoutBuffer_;  // in table order
    int64_t extendedStart_ = kNone;
    int64_t extendedLength_ = kNone;
};

}  // namespace ostrivan::over_provisioning

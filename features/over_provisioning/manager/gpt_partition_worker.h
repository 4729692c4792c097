#pragma once

#include "common/drive_layout.h"
#include "features/over_provisioning/manager/partition_worker.h"

namespace ostrivan::over_provisioning {

class GPTPartitionWorker final : public BasePartitionWorker {
public:
    using BasePartitionWorker::BasePartitionWorker;

private:
    bool IsGPT() const override { return true; }
    int _GetDriveLayout() override;
    int _FillDiskLayoutVector() override;
    int _FillLayoutRange(int64_t rangeStart, int64_t rangeLength, int32_t insideExtended) override;

    std::vector<PARTITION_INFORMATION_EX> layoutBuffer_;  // by ascending offset
};

}  // namespace ostrivan::over_provisioning

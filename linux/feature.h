// The erase of one drive.
#pragma once

#include <cstdint>

#include "linux/records.h"

namespace ostrivan {

class IFeature {
public:
    enum Result : int32_t { kNotRun = 0, kCompleted = 1, kFailed = 2, kFrozen = 3 };

    virtual ~IFeature() = default;

    // Leaves the outcome in `result`. After a failure it has shown the error screen itself.
    virtual void Execute() = 0;

    Result result = kNotRun;
};

// What the erases of both buses share: how a failure is reported, and the refusals that they have in common.
class EraseFeature : public IFeature {
public:
    void Execute() override;

protected:
    [[noreturn]] static void RefuseUnsupportedDrive();
    [[noreturn]] static void RefuseLockedDrive();
    // Before the first command that changes a drive: the drive at the node now, as read afresh, must have the model,
    // the serial number and, on NVMe, the subsystem and controller that the user confirmed.
    static void ConfirmSameDrive(const DevInfo& confirmed, const DevInfo& now);

private:
    // Returns only when the drive has been erased; throws FeatException otherwise.
    virtual void ExecuteImp() = 0;
};

}  // namespace ostrivan

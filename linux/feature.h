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
    // Before the first command that changes a drive, where the node, read afresh, holds another drive than the one that
    // the user confirmed, by the rule of its bus.
    [[noreturn]] static void RefuseChangedDrive();

private:
    // Returns only when the drive has been erased; throws FeatException otherwise.
    virtual void ExecuteImp() = 0;
};

}  // namespace ostrivan

// What the user interface is told about the three kinds of security: the drive's statuses, seen through the model's
// rules.
#pragma once

#include "interfaces/disk_info/model_checker.h"
#include "interfaces/security/data_security_manager.h"

namespace ostrivan {

struct ReportedValues {
    enum Value : uint32_t {
        kReadyToEnable = 0,  // eDrive only
        kInUse = 1,
        kNotInUse = 2,
        kNotChecked = 3,
        kFixedByModel = 4,
        kUnavailable = 5,  // the drive lacks it or did not say
    };

    // At most one kind comes out as in use.
    static ReportedValues From(const DataSecuritySupport& rules, const data_security::SecurityStatus& status);

    Value class0 = kUnavailable;
    Value tcg = kUnavailable;
    Value eDrive = kUnavailable;
};

}  // namespace ostrivan

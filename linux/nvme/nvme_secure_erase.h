#pragma once

#include "linux/feature.h"
#include "linux/records.h"

namespace ostrivan {

struct NVMeFeat_SecureErase_Data {
    DevInfo devInfo;
};

// Erases an NVMe drive by formatting, with User Data Erase, every namespace that a controller of the drive has
// attached.
class NVMeFeat_SecureErase : public EraseFeature {
public:
    // The input must outlive the feature.
    explicit NVMeFeat_SecureErase(const NVMeFeat_SecureErase_Data* input) : data(input) {}

private:
    void ExecuteImp() override;

    const NVMeFeat_SecureErase_Data* data;
};

}  // namespace ostrivan

// The detail of an NVMe device index: the controller, and which of its namespaces the index stands for.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "interfaces/storage/nvme_library.h"

namespace ostrivan {

struct NVMeCtrlInfo {
    uint8_t bus = 0;  // the controller's place on the PCI bus
    uint8_t device = 0;
    uint8_t function = 0;
    int32_t phyDriveNum = 0;           // of the namespace that the detail describes
    std::string ctrlPath;              // the storage-port interface path
    std::vector<int32_t> nsNumbers;    // the physical drive numbers of all namespaces
    std::vector<std::string> nsPaths;  // and their \\.\PhysicalDriveN
    int32_t driver = 0;                // the key of a row of NVMeDriverTable, or 0
    NVMePassThrough passThrough = NVMePassThrough::Unknown;
};

class NVMeDevIndexDetail final : public Implements<INVMeDevIndexDetail> {
public:
    explicit NVMeDevIndexDetail(NVMeCtrlInfo record = {}) : record_(std::move(record)) {}

    void Release() override { delete this; }
    bool Parse(const char* detail) override;
    int GetDriver() const override { return record_.driver; }
    NVMePassThrough GetPassThroughType() const override { return record_.passThrough; }
    const char* GetCtrlPath() const override { return record_.ctrlPath.empty() ? nullptr : record_.ctrlPath.c_str(); }
    uint32_t GetNSCount() const override { return static_cast<uint32_t>(record_.nsPaths.size()); }
    const char* GetNSPath(uint32_t index) const override;

    const NVMeCtrlInfo& Record() const { return record_; }
    std::string MakeDetailJson() const;

private:
    NVMeCtrlInfo record_;
};

}  // namespace ostrivan

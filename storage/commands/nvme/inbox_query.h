// The protocol-specific property queries with which the inbox driver of Windows 10 hands out NVMe data.
#pragma once

#include "storage/commands/nvme/health_fields.h"
#include "storage/commands/nvme/identify_data.h"
#include "storage/commands/nvme/snt_command.h"

namespace ostrivan {

struct NVMeGetFeatureData {
    struct __Feature_Identifier_0Dh_Host_Memory_Buffer {
        bool enabled = false;
    };
};

class NVMeInboxQueryProperty : SNTCommandBase {
public:
    using SNTCommandBase::SNTCommandBase;

    NVMeIdentifyInfo GetIdentifyController();
    // Of namespace 1.
    NVMeNamespaceInfo GetIdentifyNamespace();
    SmartHealthFieldTable GetSmartHealthInfo(bool withTemperatures);
    NVMeGetFeatureData::__Feature_Identifier_0Dh_Host_Memory_Buffer GetFeatureHMB();

private:
    Bytes Query(const LogSite& site, NVMeQuery type, std::uint32_t size, std::uint32_t subValue = 0);
};

}  // namespace ostrivan

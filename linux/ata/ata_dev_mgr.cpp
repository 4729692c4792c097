#include "linux/ata/ata_dev_mgr.h"

#include "linux/ata/ata_cmd_identify.h"
#include "linux/ata/ata_identity.h"
#include "linux/system/system_info.h"

namespace ostrivan {

std::vector<std::string> ATADevMgr::DevicePaths() const {
    std::vector<std::string> paths;
    SystemInfo::GetSataDiskPathList(paths);
    return paths;
}

void ATADevMgr::Identify(DevInfo& info) const {
    ATACmd_Identify command(std::make_unique<ATADevXfer>(info.devicePath));
    command.GetIdentifyData();
    command.ParseIdentifyData(info);
}

bool ATADevMgr::IsSameDrive(const DevInfo& kept, const DevInfo& next) const {
    return MatchAtaDisks(kept, next) == AtaDiskMatch::kSameDisk;
}

}  // namespace ostrivan

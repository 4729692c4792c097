#include "service/ui_manager/service_status.h"

#include <algorithm>

namespace ostrivan {

const FunctionUpdateInfo* KnownDrive::FirmwareOffer() const {
    const auto entry = std::ranges::find(offer.functions, kFirmwareFunction, &FunctionUpdateInfo::funcName);
    if (entry == offer.functions.end() || entry->version.empty() || entry->version == firmware) return nullptr;
    return &*entry;
}

std::vector<FunctionUpdateInfo> ServiceStatus::AllFunctions() const {
    std::vector<FunctionUpdateInfo> all;
    const auto add = [&](const std::vector<FunctionUpdateInfo>& functions) {
        for (const FunctionUpdateInfo& function : functions) {
            if (std::ranges::count(all, function.funcName, &FunctionUpdateInfo::funcName) == 0) all.push_back(function);
        }
    };
    add(server.functions);
    for (const KnownDrive& drive : drives) add(drive.offer.functions);
    return all;
}

}  // namespace ostrivan

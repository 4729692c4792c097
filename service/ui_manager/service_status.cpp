#include "service/ui_manager/service_status.h"

#include <algorithm>

namespace ostrivan {

const FunctionUpdateInfo* KnownDrive::FirmwareOffer() const {
    if (awaitsPowerCycle) return nullptr;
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

std::optional<FunctionUpdateInfo> ServiceStatus::ModuleOffer(const std::string& name) const {
    for (const FunctionUpdateInfo& function : AllFunctions()) {
        if (function.funcName == name && function.updateAvailable) return function;
    }
    return std::nullopt;
}

}  // namespace ostrivan

#include "service/version/version_manager.h"

#include <algorithm>

#include "common/guard.h"
#include "common/text.h"

namespace ostrivan {

IVM* CreateNew_VM() {
    return Guard(LOG_SITE, nullptr, []() -> IVM* { return new VersionManager; });
}

void VersionManager::SetLanguage(const char* language) {
    Guard(LOG_SITE, [&] { functions_.SetLanguage(TextOrEmpty(language)); });
}

void VersionManager::SetOstrivanVersionLocal() {
    LOG_INFO(L"Begin collect file version");
    Guard(LOG_SITE, [&] {
        functions_.MakeJsonCollectDLL();
        functions_.ParseJsonCollectDLL();
    });
    LOG_INFO(L"End collect file version");
}

void VersionManager::GetOstrivanVersionLocal(std::string* out) {
    Guard(LOG_SITE, [&] { *out = functions_.OstInfo().version; });
}

void VersionManager::GetLanguageLocal(std::string* out) {
    Guard(LOG_SITE, [&] { *out = functions_.OstInfo().language; });
}

void VersionManager::AddT2SSDInfo(const char* model, uint64_t capacityInBytes, const char* serialNumber,
                                  const char* driverText1, const char* driverText2, const char* firmware,
                                  const char* vendorId, const char* deviceId, const char* rb, const char* revision,
                                  int interfaceType, const char* bridgeFirmware, const char* shadowArea) {
    constexpr uint64_t kGigabyte = 1'000'000'000;
    Guard(LOG_SITE, [&] {
        t2_.drives.push_back({.capacity = static_cast<uint32_t>(capacityInBytes / kGigabyte),
                              .model = TextOrEmpty(model),
                              .serialNumber = TextOrEmpty(serialNumber),
                              .firmware = TextOrEmpty(firmware),
                              .vendorId = TextOrEmpty(vendorId),
                              .deviceId = TextOrEmpty(deviceId),
                              .revision = TextOrEmpty(revision),
                              .driverText1 = TextOrEmpty(driverText1),
                              .driverText2 = TextOrEmpty(driverText2),
                              .rb = TextOrEmpty(rb),
                              .interfaceType = static_cast<uint32_t>(interfaceType),
                              .bbfw = TextOrEmpty(bridgeFirmware),
                              .sarea = TextOrEmpty(shadowArea)});
    });
}

void VersionManager::SetT2SystemInfo(const char* osName, const char* osVersion, const char* osArchitecture,
                                     const char* chipset, const char* dram, const char* language,
                                     const char* serviceVersion, int pcType) {
    Guard(LOG_SITE, [&] {
        t2_.system = {.osName = TextOrEmpty(osName),
                      .osVersion = TextOrEmpty(osVersion),
                      .osArchitecture = TextOrEmpty(osArchitecture),
                      .language = TextOrEmpty(language),
                      .serviceVersion = TextOrEmpty(serviceVersion),
                      .chipset = TextOrEmpty(chipset),
                      .dram = TextOrEmpty(dram),
                      .pcType = pcType};
    });
}

std::string VersionManager::GetDriverInfo(const std::string& serialNumber) {
    const auto drive = std::ranges::find(t2_.drives, serialNumber, &T2SSDObject::serialNumber);
    if (drive == t2_.drives.end()) return {};
    return Guard(LOG_SITE, "", [&] { return drive->Driver(); });
}

void VersionManager::GetOSVersion(std::string* out) {
    Guard(LOG_SITE, [&] { *out = t2_.system.osVersion; });
}

}  // namespace ostrivan

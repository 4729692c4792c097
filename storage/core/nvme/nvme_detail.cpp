#include "storage/core/nvme/nvme_detail.h"

#include "common/guard.h"
#include "common/json.h"

namespace ostrivan {
namespace {

constexpr char kDeviceType[] = "NVMe";
constexpr unsigned kVersion = 1;

// Readers know only the drivers and pass-through kinds 1 and 2. The RAID drivers, 3 to 5, read back as unknown.
int KnownOrZero(const Json::Value& member) {
    const int value = member.asInt();
    return value == 1 || value == 2 ? value : 0;
}

template <class Element>
std::vector<Element> ReadArray(const Json::Value& member) {
    std::vector<Element> elements;
    if (!member.isArray()) return elements;
    for (const Json::Value& element : member) elements.push_back(element.as<Element>());
    return elements;
}

NVMeCtrlInfo ReadRecord(const Json::Value& detail) {
    return {
        .bus = static_cast<uint8_t>(detail["BDF_BUS"].asUInt()),
        .device = static_cast<uint8_t>(detail["BDF_DEV"].asUInt()),
        .function = static_cast<uint8_t>(detail["BDF_FUN"].asUInt()),
        .phyDriveNum = detail["PHY_DRV_NUM"].asInt(),
        .ctrlPath = detail["CTRL_PATH"].asString(),
        .nsNumbers = ReadArray<int32_t>(detail["NS_NOS"]),
        .nsPaths = ReadArray<std::string>(detail["PD_PATHS"]),
        .driver = KnownOrZero(detail["DRIVER"]),
        .passThrough = static_cast<NVMePassThrough>(KnownOrZero(detail["PT"])),
    };
}

}  // namespace

bool NVMeDevIndexDetail::Parse(const char* detail) {
    const auto parse = [&] {
        const auto json = ParseJson(detail ? detail : "");
        if (!json || (*json)["DEV_TYPE"].asString() != kDeviceType || (*json)["VER"].asUInt() != kVersion) return false;

        NVMeCtrlInfo record = ReadRecord(*json);
        if (record.nsPaths.size() != record.nsNumbers.size()) return false;
        record_ = std::move(record);
        return true;
    };
    return Guard(LOG_SITE, false, parse, kBracketedTight);
}

const char* NVMeDevIndexDetail::GetNSPath(uint32_t index) const {
    return Guard(
        LOG_SITE, nullptr, [&] { return record_.nsPaths.at(index).c_str(); }, kBracketed);
}

std::string NVMeDevIndexDetail::MakeDetailJson() const {
    Json::Value detail;
    detail["DEV_TYPE"] = kDeviceType;
    detail["VER"] = kVersion;
    detail["BDF_BUS"] = record_.bus;
    detail["BDF_DEV"] = record_.device;
    detail["BDF_FUN"] = record_.function;
    if (!record_.ctrlPath.empty()) detail["CTRL_PATH"] = record_.ctrlPath;
    for (const int32_t number : record_.nsNumbers) detail["NS_NOS"].append(number);
    detail["PHY_DRV_NUM"] = record_.phyDriveNum;
    for (const std::string& path : record_.nsPaths) {
        if (!path.empty()) detail["PD_PATHS"].append(path);
    }
    detail["DRIVER"] = record_.driver;
    detail["PT"] = static_cast<int>(record_.passThrough);
    return WriteJson(detail);
}

}  // namespace ostrivan

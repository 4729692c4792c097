#include "storage/core/ata/ata_detail.h"

#include "common/json.h"

namespace ostrivan {
namespace {

constexpr char kDeviceType[] = "SATA";  // also for SCSI and USB drives
constexpr int kVersion = 1;

AtaPassThrough ToPassThrough(int value) {
    const auto type = static_cast<AtaPassThrough>(value);
    return type < AtaPassThrough::None || type > AtaPassThrough::PortableBridge ? AtaPassThrough::None : type;
}

}  // namespace

std::string WriteAtaDetail(const AtaDetailRecord& record) {
    Json::Value detail;
    detail["DEV_TYPE"] = kDeviceType;
    detail["PHY_NOS"] = record.physicalDriveName;
    detail["PT_TYPE"] = static_cast<int>(record.passThrough);
    detail["VER"] = kVersion;
    return WriteJson(detail);
}

std::optional<AtaDetailRecord> ReadAtaDetail(const char* text) {
    const auto detail = ParseJson(text ? text : "");
    if (!detail || (*detail)["DEV_TYPE"].asString() != kDeviceType || (*detail)["VER"].asInt() != kVersion) {
        return std::nullopt;
    }
    return AtaDetailRecord{ToPassThrough((*detail)["PT_TYPE"].asInt()), (*detail)["PHY_NOS"].asString()};
}

}  // namespace ostrivan

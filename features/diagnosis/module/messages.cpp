#include "features/diagnosis/module/messages.h"

#include "common/guard.h"
#include "common/json.h"
#include "common/json_message.h"

namespace ostrivan {
namespace {

constexpr const wchar_t* kLogTag = L"DISC";

// Null for an empty list, which is what the user interface expects.
template <class Record>
Json::Value JsonList(const std::vector<Record>& records) {
    Json::Value list;
    for (const Record& record : records) list.append(record.MakeJson());
    return list;
}

// The disk's facts and a read scan only read. A recovery rewrites sectors, an integrity check writes a file of test
// data to the drive's volume, and a self-test is a command to the drive, which runs it and logs its outcome.
DiskUse DiskUseOf(DISCommand command) {
    switch (command) {
        case DISCommand::kDiskInfo:
        case DISCommand::kStartReadScan:
        case DISCommand::kResumeReadScan: return DiskUse::kReads;
        case DISCommand::kRecoverReadScan:
        case DISCommand::kStartIntegrityCheck:
        case DISCommand::kRecoverIntegrityCheck:
        case DISCommand::kStartExtendedSelfTest:
        case DISCommand::kStartShortSelfTest: return DiskUse::kChanges;
        default: return DiskUse::kNone;
    }
}

}  // namespace

bool DISPresMsg::Parse(const std::string& text) {
    return ReadJsonMessage(LOG_SITE, text, [&](const Json::Value& root) {
        command = static_cast<DISCommand>(ReadCommandType(root["CMD_TYPE"]));
        if (const auto index = ReadDiskIndex(root["DISK_INDEX"], DiskUseOf(command))) disk = *index;
        return true;
    });
}

BlockOutcome DIS_RESULT::OutcomeOf(DIS_State state) {
    switch (state) {
        case DIS_State::kClean:
        case DIS_State::kRecovered: return BlockOutcome::kGood;
        case DIS_State::kError:
        case DIS_State::kRecoveryFailed: return BlockOutcome::kError;
        default: return BlockOutcome::kNone;
    }
}

std::vector<DIS_RESULT> DIS_RESULT::ListOf(const std::vector<DIS_ExecResult>& errors) {
    std::vector<DIS_RESULT> list;
    for (const DIS_ExecResult& error : errors) list.push_back({error.index, OutcomeOf(error.state)});
    return list;
}

Json::Value DIS_RESULT::MakeJson() const {
    Json::Value object;
    const auto write = [&] {
        object["LBA"] = 0;
        object["EXEC_RESULT"] = static_cast<uint32_t>(outcome);
        object["BLK_NO"] = block;
    };
    Guard(LOG_SITE_AS("YelvanFeatMsg::DIS_RESULT::MakeJson"), write, kUnexpectedJson);
    return object;
}

std::vector<DIS_SELF_TEST_LOG> DIS_SELF_TEST_LOG::ListOf(const std::vector<SelfTestLogEntry>& entries) {
    std::vector<DIS_SELF_TEST_LOG> list;
    for (const SelfTestLogEntry& entry : entries) {
        const uint64_t highHours = static_cast<uint32_t>(entry.reserved);
        list.push_back({.option = static_cast<uint32_t>(entry.type),
                        .status = entry.status,
                        .powerOnHours = highHours << 32 | static_cast<uint32_t>(entry.powerOnHours),
                        .failingLba = entry.failingLba});
    }
    return list;
}

Json::Value DIS_SELF_TEST_LOG::MakeJson() const {
    Json::Value object;
    const auto write = [&] {
        object["OPTION"] = option;
        object["STATUS"] = status;
        object["POH"] = powerOnHours;
        object["FAILING_LBA"] = failingLba;
    };
    Guard(LOG_SITE_AS("YelvanFeatMsg::DIS_SELF_TEST_LOG::MakeJson"), write, kUnexpectedJson);
    return object;
}

Json::Value DIS_DISK_INFO::MakeJson() const {
    Json::Value object;
    const auto write = [&] {
        object["DISK_INDEX"] = disk;
        object["MODEL"] = model;
        object["INTERFACE"] = interfaceType;
        object["CAPACITY"] = capacity;
        object["DISK_LOCKED"] = isLocked;
        object["ALL_VOLUMES_LOCKED"] = areAllVolumesLocked;
        object["AVAIL_VOLUME"] = hasNtfsVolume;
        object["ENOUGH_SPACE"] = hasEnoughSpace;
        object["READ_SCAN_EXECUTED"] = readScanExecuted;
        object["INTEG_CHECK_EXECUTED"] = integrityCheckExecuted;
        object["DRIVER_SUPPORT"] = static_cast<uint32_t>(driverSupport);
        object["SHORT_EXPECTED_TIME"] = static_cast<uint32_t>(shortTestSeconds);
        object["EXTENDED_EXPECTED_TIME"] = static_cast<uint32_t>(extendedTestSeconds);
        object["READ_SCAN_ERR"] = JsonList(readScanErrors);
        object["INTEG_CHECK_ERR"] = JsonList(integrityCheckErrors);
        object["SELF_TEST_LOG_LIST"] = JsonList(selfTestLog);
    };
    Guard(LOG_SITE_AS("YelvanFeatMsg::DIS_DISK_INFO::MakeJson"), write, kUnexpectedJson);
    return object;
}

std::string YelvanFeatMsg::ToStr() const {
    const auto write = [&] {
        Json::Value root;
        root["RESP_TYPE"] = static_cast<uint32_t>(kind);
        root["DISK_INDEX"] = disk;
        root["ERR_TYPE"] = static_cast<uint32_t>(outcome);
        root["SCAN_TYPE"] = static_cast<uint32_t>(runKind);
        switch (kind) {
            case DISResponse::kDiskInfo: root["DISK_INFO"] = diskInfo.MakeJson(); break;
            case DISResponse::kReadScanRecovery:
            case DISResponse::kIntegrityCheckRecovery: root["ERR_LIST"] = JsonList(errors); break;
            case DISResponse::kSelfTestEnded: root["SELF_TEST_LOG_LIST"] = JsonList(selfTestLog); break;
            case DISResponse::kProgress: root["PROGRESS"] = progress; break;
            case DISResponse::kResult: root["RESULT"] = result.MakeJson(); break;
            default: break;
        }
        return WriteJson(root);
    };
    return Guard(LOG_SITE, {}, write, kUnexpectedJson);
}

}  // namespace ostrivan

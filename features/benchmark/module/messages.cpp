/*
 * Turns request text into PBPresMsg and replies or events into JSON text. A request is read
 * command first, and its disk and options are read only for the two commands that need them. A
 * reply is written by ToStr, which picks the members by response type and calls the MakeJson of
 * the nested structs. The options pass through the kMeasurementKinds table in both directions, so
 * requests and default options share their keys. Conversions run inside Guard, so a value of the
 * wrong type ends the conversion and not the module.
 */
#include "features/benchmark/module/messages.h"

#include "common/guard.h"
#include "common/json.h"
#include "common/json_message.h"

namespace ostrivan {
namespace {

constexpr const wchar_t* kLogTag = L"PBC";
constexpr char kTimeKey[] = "PB_RECORD_TIME";

// Each kind becomes a nested object under its option key, such as "sr" with "bs", "qd" and "th".
// The volume is left out, although ReadOptions takes one from "vol".
Json::Value OptionsJson(const PERF_BENCH_OPTIONS& options) {
    Json::Value object;
    object["runs"] = options.runs;
    object["range"] = options.range;
    for (const MeasurementKind& kind : kMeasurementKinds) {
        const PERF_BENCH_IO_SETTING& setting = options.*kind.setting;
        object[kind.optionKey]["bs"] = setting.blockSize;
        object[kind.optionKey]["qd"] = setting.queueDepth;
        object[kind.optionKey]["th"] = setting.threadCount;
    }
    return object;
}

// A missing member reads as null, which converts to an empty string or 0; a member that cannot be
// converted throws and ends ParseJson. A request without "runs" therefore arrives with 0 runs,
// which _RequestPerformBM turns down.
void ReadOptions(const Json::Value& object, PERF_BENCH_OPTIONS& options) {
    options.volume = object["vol"].asString();
    options.runs = object["runs"].asUInt64();
    options.range = object["range"].asUInt64();
    for (const MeasurementKind& kind : kMeasurementKinds) {
        PERF_BENCH_IO_SETTING& setting = options.*kind.setting;
        setting.blockSize = object[kind.optionKey]["bs"].asUInt64();
        setting.queueDepth = object[kind.optionKey]["qd"].asUInt64();
        setting.threadCount = object[kind.optionKey]["th"].asUInt64();
    }
}

}  // namespace

bool PERF_BENCH_DEV_LIST::ParseJson(const Json::Value& object, DiskUse use) {
    const auto read = [&] {
        diskIndex = *ReadDiskIndex(object["DEVINDEX"], use);
        model = object["MODEL"].asString();
        serialNo = object["SERIAL_NO"].asString();
        ReadOptions(object["options"], options);
    };
    return Guard(LOG_SITE_AS("PBPresMsg::PERF_BENCH_DEV_LIST::ParseJson"), read, kUnexpectedJson.FromClient());
}

bool PBPresMsg::Parse(const std::string& text) {
    return ReadJsonMessage(LOG_SITE, text, [&](const Json::Value& root) {
        cmdType = static_cast<PBCommand>(ReadCommandType(root["PB_CMD_TYPE"]));
        // Both stop commands need no disk and pass without PB_DEV_INFO. A command without a
        // handler passes here too and is turned down by the switch in ProcessPBCmd.
        if (cmdType != PBCommand::kDiskInfo && cmdType != PBCommand::kStart) return true;

        const Json::Value& device = root["PB_DEV_INFO"];
        // A run writes its test file to a volume of the disk; the disk's description only reads.
        const DiskUse use = cmdType == PBCommand::kStart ? DiskUse::kChanges : DiskUse::kReads;
        // A missing, null or empty device fails the whole request, so the handlers for disk info
        // and start can rely on devList having been read.
        return !device.empty() && devList.ParseJson(device, use);
    });
}

Json::Value PERF_BENCH_DISK_INFO::MakeJson() const {
    Json::Value object;
    // The object lives outside the lambda, so members written before an exception are still
    // returned.
    const auto write = [&] {
        object["DISK_INDEX"] = diskIndex;
        object["SERIAL_NO"] = serialNo;
        object["MODEL"] = model;
        object["VOLUME_CNT"] = volumeCount;
        object["DISK_CNT"] = diskCount;
        object["INTERFACE_TYPE"] = interfaceType;
        object["IS_DRIVE_LOCKED"] = isDriveLocked;
        object["IS_ALL_VOLUMES_LOCKED"] = isAllVolumesLocked;
        object["defaultOptions"] = OptionsJson(options);
        // Naming the member creates it as null, and the first append makes it an array. A disk
        // without readable volumes is thus sent with a null "volList", not with an empty array.
        Json::Value& volumes = object["volList"];
        for (const PERF_BENCH_VOLUME& volume : volList) {
            Json::Value& entry = volumes.append({});
            entry["VOL_NAME"] = volume.volName;
            entry["CAPACITY"] = volume.capacity;
        }
    };
    Guard(LOG_SITE_AS("QuenloFeatMsg::PERF_BENCH_DISK_INFO::MakeJson"), write, kUnexpectedJson);
    return object;
}

Json::Value PERF_BENCH_RESULT_VAL::MakeJson() const {
    Json::Value object;
    const auto write = [&] {
        object["MODEL"] = modelName;
        object["SERIAL_NO"] = serialNo;
        object["IS_VELMORA"] = isVelmora;
        object["IS_SSD"] = isSsd;
        object["IS_REMOVABLE"] = isRemovable;
        object["PB_LATEST"] = latest.MakeJson(kTimeKey);
        // As with "volList", this is null when there are no earlier runs.
        Json::Value& history = object["PB_RECORD"];
        for (const PERF_BENCH_RECORD& record : records) history.append(record.MakeJson(kTimeKey));
    };
    Guard(LOG_SITE_AS("QuenloFeatMsg::PERF_BENCH_RESULT_VAL::MakeJson"), write, kUnexpectedJson);
    return object;
}

// A default-constructed message has the type kRefused and comes out as RESP_TYPE 11 alone, which
// is why the module uses QuenloFeatMsg().ToStr() as its general refusal.
std::string QuenloFeatMsg::ToStr() const {
    const auto write = [&] {
        Json::Value root;
        root["RESP_TYPE"] = static_cast<uint32_t>(respType);
        switch (respType) {
            case PBResponse::kError: root["PB_ERROR_DESC"] = static_cast<uint32_t>(errorDesc); break;
            // A disk description also carries the stored results, so it falls through to
            // PB_RESULT.
            case PBResponse::kDiskInfo: root["PB_DEV_INFO"] = diskInfo.MakeJson(); [[fallthrough]];
            case PBResponse::kCompleted:
            case PBResponse::kMeasured: root["PB_RESULT"] = result.MakeJson(); break;
            case PBResponse::kProgress: root["PROGRESS"] = progress; break;
            case PBResponse::kStarted: root["DISK_INDEX"] = diskIndex; break;
            case PBResponse::kRemainingTime: root["REMAIN_TIME"] = static_cast<uint64_t>(remainTime); break;
            // Acknowledgements, kStopped and kRefused have nothing to add to their type.
            default: break;
        }
        return WriteJson(root);
    };
    return Guard(LOG_SITE, {}, write, kUnexpectedJson);
}

}  // namespace ostrivan

#include "features/dashboard/reply.h"

#include "common/guard.h"
#include "common/json.h"

namespace ostrivan {
namespace {

template <class Element>
Json::Value ListOf(const std::vector<Element>& elements) {
    Json::Value list;
    for (const Element& element : elements) {
        if constexpr (std::same_as<Element, std::string>) {
            list.append(element);
        } else if constexpr (requires { element.MakeJson(); }) {
            list.append(element.MakeJson());
        } else {
            list.append(ListOf(element));
        }
    }
    return list;
}

Json::Value LimitsJson(const TemperatureThresholds& limits) {
    Json::Value json;
    json["tempHigh"] = limits.high;
    json["tempTooHigh"] = limits.tooHigh;
    return json;
}

}  // namespace

Json::Value BASIC_DEVICE_INFO_LIST::MakeJson() const {
    Json::Value json;
    json["MODEL"] = model;
    json["DISK_INDEX"] = disk;
    json["PHYSICAL_NO"] = physicalNumber;
    json["IS_SSD"] = isSsd;
    json["IS_USB"] = isUsb;
    json["IS_VELMORA_CANDIDATE"] = isCandidate;
    json["IS_VELMORA_NVME_CANDIDATE_WITH_SC"] = isNvmeCandidate;
    json["IS_VELMORA_OEM"] = isOem;
    json["IS_VELMORA_PSSD"] = isPortable;
    json["PSSD_MODE"] = portableMode;
    json["IS_FP_AVAILABLE"] = fingerprintAvailable;
    json["IS_FP_SUPPORT"] = fingerprintSupported;
    json["MASTER_USER_NAME"] = masterUserName;
    json["INTERFACE_TYPE"] = interfaceType;
    json["TOTAL_SPACE"] = totalSpace;
    json["USED_SPACE"] = usedSpace;
    json["FREE_SPACE"] = freeSpace;
    json["VOL_CNT"] = volumeCount;
    json["TBW"] = tebibytesWritten;
    json["HEALTH_STATUS"] = static_cast<int32_t>(health);
    json["TEMPERATURE"] = temperature;
    return json;
}

Json::Value PB_RESULT_LIST::MakeJson() const {
    Json::Value json;
    json["PB_RECORD_TIME"] = recordTime;
    json["SEQ_READ"] = seqRead;
    json["SEQ_WRITE"] = seqWrite;
    json["RAND_READ"] = randRead;
    json["RAND_WRITE"] = randWrite;
    json["TEST_RANGE"] = testRange;
    json["MEASUREMENT_COUNT"] = measurementCount;
    json["VOL_NAME"] = volumeName;
    json["CAPACITY"] = capacity;
    return json;
}

Json::Value SMART_DEVICE_INFO_LIST::MakeJson() const {
    Json::Value json;
    json["SMART_ID_COUNT"] = rowCount;
    json["SMART_HEADER_COUNT"] = columnCount;
    json["SMART_HEADER_LIST"] = ListOf(headers);
    json["SMART_VALUE_LIST"] = ListOf(rows);
    return json;
}

Json::Value LIVE_TEMP_DATA::Point::MakeJson() const {
    Json::Value json;
    json["time"] = time;
    json["tempInC"] = temperature;
    return json;
}

Json::Value LIVE_TEMP_DATA::MakeJson() const {
    Json::Value json = LimitsJson(limits);
    json["tempData"] = ListOf(points);
    return json;
}

Json::Value LIVE_PERF_DATA::Record::MakeJson() const {
    Json::Value json;
    json["perfType"] = counter;
    json["value"] = value;
    return json;
}

Json::Value LIVE_PERF_DATA::Entry::MakeJson() const {
    Json::Value json;
    json["time"] = time;
    json["records"] = ListOf(records);
    return json;
}

Json::Value LIVE_PERF_DATA::MakeJson() const {
    return ListOf(entries);
}

Json::Value HISTORY_RANGE_DATA::MakeJson() const {
    Json::Value json;
    json["from"] = from;
    json["to"] = to;
    return json;
}

Json::Value HistoryItem::MakeJson() const {
    Json::Value json;
    json["time"] = time;
    json["min"] = min;
    json["max"] = max;
    json["avg"] = avg;
    json["stdHigh"] = stdHigh;
    json["stdLow"] = stdLow;
    return json;
}

Json::Value TempStatHistory::MakeJson() const {
    Json::Value json = LimitsJson(limits);
    json["tempHistory"] = ListOf(items);
    return json;
}

Json::Value PerfStatHistory::MakeJson() const {
    Json::Value json;
    json["type"] = type;
    json["perfList"] = ListOf(items);
    return json;
}

Json::Value PanelData::MakeJson() const {
    Json::Value json;
    json["result"] = result;
    json["lastPB"] = secondsSinceBenchmark;
    json["lastDIS"] = secondsSinceDiagnosis;
    json["op"] = overProvisioningPercent <= 100 ? Json::Value(overProvisioningPercent) : Json::Value();
    json["po"] = optimization;
    return json;
}

void PalluxFeatMsg::ToStr(std::string& out) const {
    constexpr ExceptionWording kWording{.before = L"Unexpected std exception ", .json = kUnexpectedJson.json};
    const auto write = [&] { return WriteJson(MakeJson()); };
    out = Guard(LOG_SITE, {}, write, kWording);
}

std::string PalluxFeatMsg::GetText() const {
    std::string text;
    ToStr(text);
    return text;
}

Json::Value PalluxFeatMsg::MakeJson() const {
    Json::Value json;
    json["RESP_TYPE"] = static_cast<uint32_t>(kind);
    json["IS_NEED_UPDATE"] = false;
    const auto aboutDisk = [&](const char* member, Json::Value content) {
        json["DISK_INDEX"] = disk;
        json[member] = std::move(content);
    };

    using enum HomeReply;
    switch (kind) {
        case kError: aboutDisk("HOME_ERROR_TYPE", static_cast<uint32_t>(error)); break;
        case kBasicInfo:
        case kHealthTemperature: json["BASIC_DISKINFO"] = ListOf(disks); break;
        case kBenchmarkResult: aboutDisk("HOME_PB_RESULT", benchmark.MakeJson()); break;
        case kSmartInfo: aboutDisk("SMARTINFO", smart.MakeJson()); break;
        case kLiveTemperature: aboutDisk("tempLive", liveTemperature.MakeJson()); break;
        case kLivePerformance: aboutDisk("perfLive", livePerformance.MakeJson()); break;
        case kPanel: aboutDisk("panel", panel.MakeJson()); break;
        case kMonitorToggled: json["result"] = 1u; break;
        case kTempHistoryRange:
        case kPerfHistoryRange: aboutDisk("range", range.MakeJson()); break;
        case kTempHistory: aboutDisk("tempHistory", tempHistory.MakeJson()); break;
        case kPerfHistory: aboutDisk("perfHistory", perfHistory.MakeJson()); break;
        case kMonitorStopped:
        case kRefused: break;
    }
    return json;
}

}  // namespace ostrivan

#include <span>

#include "service/version/messages/render.h"
#include "service/version/messages/replies.h"

namespace ostrivan {
namespace {

// Reading

bool ReadBalloon(const Json::Value& entry) {
    return entry["BALLOON"].asString() == "true";
}

// The second reply carries no addresses or digests: those come from an update query.
FunctionEntry ReadFunction(const Json::Value& entry) {
    return {.funcName = entry["FUNCNAME"].asString(),
            .oriName = entry["ORINAME"].asString(),
            .version = entry["VER"].asString(),
            .notice = entry["NOTICE"].asString(),
            .onlyBl = entry["ONLYBL"].asBool()};
}

SystemNotice ReadNotice(const Json::Value& notice) {
    return {.item = notice["ITEM"].asString(),
            .check = notice["CHECK"].asString(),
            .language = notice["LANGUAGE"].asString(),
            .feedback = notice["FEEDBACK"].asString(),
            .level = notice["LEVEL"].asInt()};
}

// A group counts only when it has its first member.
bool ReadProfileGroup(const Json::Value& group, std::span<const ProfileValue> members, std::span<int32_t> values) {
    if (!group.isObject() || !group.isMember(members.front().name)) return false;
    for (size_t index = 0; index < members.size(); ++index) values[index] = group[members[index].name].asInt();
    return true;
}

// Callers get the limit both as a signed and as an unsigned number, so each conversion may refuse it.
int32_t ReadTemperature(const Json::Value& limit) {
    return Json::Value(limit.asUInt()).asInt();
}

DriveEntry ReadDrive(const R2& reply, const Json::Value& entry) {
    DriveEntry drive{.model = entry[reply.modelMember].asString(),
                     .firmware = entry["FW"].asString(),
                     .serialNumber = entry["SN"].asString(),
                     .latestFirmware = entry[reply.latestFirmwareMember].asString(),
                     .makerDrive = entry["VELMORA"].asBool(),
                     .genuine = entry["GENUINE"].asInt(),
                     .warnTemp = ReadTemperature(entry["TEMP"]["WARNTEMP"]),
                     .criticalTemp = ReadTemperature(entry["TEMP"]["CRITICALTEMP"]),
                     .hasTemperatures = entry["TEMP"].isObject()};

    // The server sends "PB" as an object; the cache holds it as an array of one.
    const Json::Value& rated = entry["PB"];
    drive.hasRated = ReadProfileGroup(rated.isArray() ? rated[0] : rated, kRatedPerformance, drive.profile.rated);
    drive.hasSettings = ReadProfileGroup(entry["BMPROFILE"], kBenchmarkSettings, drive.profile.settings);

    for (const Json::Value& function : entry["SSDFUNCLIST"]) {
        drive.functions.emplace_back(ReadFunction(function)).balloon = ReadBalloon(function);
    }
    for (const Json::Value& notice : entry["SSDCOMPNOTICE"]) drive.notices.push_back(ReadNotice(notice));
    for (const Json::Value& function : entry["EXCEPTFUNCLIST"]) {
        drive.exceptFunctions.push_back({function["ORINAME"].asString(), function["FUNCNAME"].asString()});
    }
    return drive;
}

// Writing, for the function manager

Json::Value WriteFunction(const FunctionEntry& function) {
    Json::Value entry;
    entry["FUNCNAME"] = function.funcName;
    entry["ORINAME"] = function.oriName;
    entry["URL"] = function.url;
    entry["NOTICE"] = function.notice;
    entry["VER"] = function.version;
    entry["ONLYBL"] = function.onlyBl;
    return entry;
}

Json::Value WriteDriveIdentity(const R2& reply, const DriveEntry& drive) {
    Json::Value entry;
    entry["MODEL"] = drive.model;
    entry["FW"] = drive.firmware;
    entry["SN"] = drive.serialNumber;
    entry[reply.latestFirmwareMember] = drive.latestFirmware;
    // No reply fills these.
    for (const char* name : {"TBW", "PECYCLE", "RESV"}) entry[name] = "";
    entry["RBUF"] = 0u;
    return entry;
}

}  // namespace

bool R2::ParseJsonString(const std::string& text) {
    return Guard(LOG_SITE, false, [&] { return _ParseJsonStringImp(text); });
}

bool R2::_ParseJsonStringImp(const std::string& text) {
    const auto reply = ParseJson(text);
    if (!reply) {
        LOG_ERROR(L"Fail to parsing 2nd data_1");
        return false;
    }
    if (reply->size() == 0) {
        LOG_ERROR(L"Fail to parsing 2nd data_2");
        return false;
    }

    functions.clear();
    for (const Json::Value& entry : (*reply)["COMMON"]) {
        if (entry["FUNCNAME"].asString() == kInstallerFunction) {
            installer = {entry["VER"].asString(), entry["NOTICE"].asString(), ReadBalloon(entry)};
        } else {
            functions.push_back(ReadFunction(entry));
        }
    }
    drives.clear();
    for (const Json::Value& entry : (*reply)["SSDLIST"]) drives.push_back(ReadDrive(*this, entry));
    systemNotices.clear();
    for (const Json::Value& notice : (*reply)["COMPNOTICE"]) systemNotices.push_back(ReadNotice(notice));
    return true;
}

std::string R2::MakeJsonFunctionObjectForFM() const {
    return RenderMessage(LOG_SITE, [&](Json::Value& message) {
        message["MSG"] = "R2";
        Json::Value& offers = message["VERINFOLIST"] = Json::arrayValue;
        Json::Value& identities = message["SSDLISTINFO"] = Json::arrayValue;
        for (const FunctionEntry& function : functions) offers.append(WriteFunction(function));
        for (const DriveEntry& drive : drives) {
            for (const FunctionEntry& function : drive.functions) offers.append(WriteFunction(function));
            identities.append(WriteDriveIdentity(*this, drive));
        }
    });
}

}  // namespace ostrivan

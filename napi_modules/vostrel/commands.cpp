#include "napi_modules/vostrel/commands.h"

#include <cmath>
#include <map>
#include <optional>
#include <string_view>

#include "common/bytes.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {
namespace {

using Info = const Napi::CallbackInfo&;

// From a feature's GUID to its code in the log. The service gets the GUIDs in the map's order.
const std::map<std::string_view, const char*> featureTable{
    {features::kDashboard.guid, "HOME"},       {features::kDriveDetails.guid, "DD"},
    {features::kBenchmark.guid, "PB"},         {features::kDiagnosis.guid, "DIS"},
    {features::kOverProvisioning.guid, "OVG"}, {features::kOptimization.guid, "PO"},
    {features::kSecureErase.guid, "SE"},       {features::kCompatibility.guid, "SC"},
    {features::kDataSecurity.guid, "DS"},      {features::kPsidRevert.guid, "PR"},
    {features::kPortable.guid, "SS"},
};

void AddServerName(Request& request, Info) {
    request.body["params"]["uiMsgServerName"] = request.body["from"];
}

void AddFeatureList(Request& request, Info info) {
    AddServerName(request, info);
    for (const auto& [guid, code] : featureTable) request.body["params"]["featMsgCallbacks"].append(std::string(guid));
}

void AddFeatureRequest(Request& request, Info info) {
    const std::string guid = info[0].As<Napi::String>();
    request.body["params"]["GUID"] = guid;
    request.body["params"]["msg"] = info[1].As<Napi::String>().Utf8Value();

    const auto feature = featureTable.find(guid);
    if (feature == featureTable.end()) return;
    const std::string code = feature->second;
    request.callMessage += ", Feat::" + code;
    request.failureMessage = "feat " + code + " CMD failed to send";
}

void AddText(Request& request, Info info) {
    request.body["param"] = info[0].As<Napi::String>().Utf8Value();
}

void AddNoticeId(Request& request, Info info) {
    request.body["id"] = info[0].As<Napi::String>().Utf8Value();
}

void AddTemperatureUnit(Request& request, Info info) {
    request.body["param"] = info[0].As<Napi::Boolean>().Value() ? "C" : "F";
}

void AddSwitch(Request& request, Info info) {
    request.body["param"] = info[0].As<Napi::Boolean>().Value() ? "on" : "off";
}

// Drive indexes, feature numbers and settings. The runtime's conversion would make 4294967295 of -1, 1 of 4294967297
// and of 1.5, and 0 of NaN or a text, which names another drive or stores another value; such a request is refused.
std::optional<uint32_t> ExactUint32(Request& request, Info info) {
    constexpr double kLargest = UINT32_MAX;
    const double number = info[0].IsNumber() ? info[0].As<Napi::Number>().DoubleValue() : NAN;
    if (number >= 0 && number <= kLargest && std::trunc(number) == number) return static_cast<uint32_t>(number);
    Napi::TypeError::New(info.Env(), "An integer from 0 to 4294967295 was expected").ThrowAsJavaScriptException();
    request.refused = true;
    return std::nullopt;
}

void AddDigits(Request& request, Info info) {
    if (const std::optional<uint32_t> number = ExactUint32(request, info))
        request.body["param"] = std::to_string(*number);
}

void AddFeatureNumber(Request& request, Info info) {
    if (const std::optional<uint32_t> number = ExactUint32(request, info)) request.body["featID"] = *number;
}

void AddIntegers(Request& request, Info info) {
    auto buffer = info[0].As<Napi::ArrayBuffer>();
    const ByteView bytes = ByteView::Of(buffer.Data(), buffer.ByteLength());
    Json::Value& integers = request.body["param"];  // stays null without any
    for (size_t at = 0; at + sizeof(int32_t) <= bytes.size(); at += sizeof(int32_t)) {
        integers.append(static_cast<int32_t>(bytes.Le32(at)));
    }
}

constexpr Arguments kNone;
constexpr Arguments kServerName{0, AddServerName};
constexpr Arguments kFeatureList{0, AddFeatureList};
constexpr Arguments kFeatureRequest{2, AddFeatureRequest};
constexpr Arguments kText{1, AddText};
constexpr Arguments kNoticeId{1, AddNoticeId};
constexpr Arguments kTemperatureUnit{1, AddTemperatureUnit};
constexpr Arguments kSwitch{1, AddSwitch};
constexpr Arguments kDigits{1, AddDigits};
constexpr Arguments kFeatureNumber{1, AddFeatureNumber};
constexpr Arguments kIntegers{1, AddIntegers};

// The user interface calls "Dashboad" by that spelling.
constexpr Command kGeneralCommands[] = {
    {"registerService", "RegisterService", "TSFN_REG_SERVICE", "registerName", kServerName},
    {"registerFeatModules", "RegisterFeatModules", "TSFN_REG_FEAT_MODULES", "registerFeatCB", kFeatureList},
    {"unRegisterService", "UnRegisterService", "TSFN_UN_REG_SERVICE", "unregisterName", kServerName},
    {"pushMessage", "PushMessage", "TSFN_PUSH_MSG", "featCMD", kFeatureRequest, "feat CMD failed to send"},
    {"givePolicy", "GivePolicy", "TSFN_GIVE_POLICY", "givePolicy"},
    {"refresh", "Refresh", "TSFN_REFRESH", "refresh"},

    {"getLocale", "GetLocale", "TSFN_GET_LOCALE", "getLocale_Req"},
    {"setLocale", "SetLocale", "TSFN_SET_LOCALE", "setLocale_Req", kText},
    {"getTemperatureUnit", "GetTemperatureUnit", "TSFN_GET_TEMPERATURE_UNIT", "getTemperatureUnit_Req"},
    {"setTemperatureUnit", "SetTemperatureUnit", "TSFN_SET_TEMPERATURE_UNIT", "setTemperatureUnit_Req",
     kTemperatureUnit},
    {"getDashboadHistoryStatus", "GetDashboardHistoryStatus", "TSFN_GET_DASHBOARD_HISTORY", "getDashHistOn_Req"},
    {"setDashboadHistoryStatus", "SetDashboardHistoryStatus", "TSFN_SET_DASHBOARD_HISTORY", "setDashHistOn_Req",
     kSwitch},
    {"getAppScaleValue", "GetAppScaleValue", "TSFN_GET_APP_SCALE", "getAppScale_Req"},
    {"setAppScaleValue", "SetAppScaleValue", "TSFN_SET_APP_SCALE", "setAppScale_Req", kDigits,
     "failed to send CMD::setAppScaleValue"},
    {"getAutoRefreshValue", "GetAutoRefreshValue", "TSFN_GET_AUTO_REFRESH", "getAutoRefresh_Req"},
    {"setAutoRefreshValue", "SetAutoRefreshValue", "TSFN_SET_AUTO_REFRESH", "setAutoRefresh_Req", kDigits},

    {"giveBanners", "GiveBanners", "TSFN_GIVE_BANNERS", "giveBanners"},
    {"getNetworkState", "GetNetworkState", "TSFN_GET_NETWORK_STATE", "giveNetworkState"},
    {"getServerAddress", "GetServerAddress", "TSFN_GET_SERVER_ADDRESS", "giveServerAddress", kNone,
     "TrovaneE failed to send CMD::giveServerAddress \n"},
    {"getUpdates", "GetUpdates", "TSFN_GET_UPDATES", "giveUpdates"},
    {"updateApp", "UpdateApp", "TSFN_UPDATE_APP", "doUpdate_App"},
    {"updateFirmware", "UpdateFirmware", "TSFN_UPDATE_FIRMWARE", "doUpdate_FW", kIntegers},
    {"updateFeature", "UpdateFeature", "TSFN_UPDATE_FEATURE", "doUpdate_Feat", kText},
    {"getSysNotices", "GetSysNotices", "TSFN_GET_SYS_NOTICES", "getSysNotices"},
    {"getNotices", "GetNotices", "TSFN_GET_NOTICES", "getNotices_Req", kNone, "failed to send CMD::getNotice"},
    {"disableNotice", "DisableNotice", "TSFN_DISABLE_NOTICE", "disableNotice_Req", kNoticeId,
     "failed to send CMD::disableNotice"},
    {"doReboot", "DoReboot", "TSFN_DO_REBOOT", "doReboot"},
    {"doShutDown", "DoShutDown", "TSFN_DO_SHUTDOWN", "doShutdown", kNone, "failed to send CMD::doShutDown"},
    {"updatePSSD", "UpdatePSSD", "TSFN_UPDATE_PSSD", "doUpdate_PSSD", kDigits},

    {"queryState", "QueryState", "TSFN_QUERY_STATE", "queryState"},
    {"startWMI", "StartWMI", "TSFN_START_WMI", "startWMI", kNone, "failed to send CMD::startWMI \n"},
};

constexpr Command kUsageAndBlockingCommands[] = {
    {"incrementFeatureUsage", "IncrementFeatureUsage", "TSFN_SET_FEAT_USAGE", "incrementFeatureUsage", kFeatureNumber,
     "failed to send CMD::incrementFeatureUsage \n", /*logsCall=*/false},
    {"incrementBannerClick", "IncrementBannerClick", "TSFN_INCR_BANNER_CLICK", "incBanner", kNone,
     "failed to send CMD::incBanner \n"},
    {"setUIBlocking", "SetUIBlocking", "TSFN_SET_UI_BLOCKING", "setUIBlocking"},
    {"clearUIBlocking", "ClearUIBlocking", "TSFN_CLEAR_UI_BLOCKING", "clearUIBlocking"},
    {"getUIBlocking", "GetUIBlocking", "TSFN_GET_UI_BLOCKING", "getUIBlocking"},
    {"removeHistory", "RemoveHistory", "TSFN_REMOVE_HISTORY", "removeHistory"},
};

}  // namespace

std::span<const Command> GeneralCommands() {
    return kGeneralCommands;
}

std::span<const Command> UsageAndBlockingCommands() {
    return kUsageAndBlockingCommands;
}

Request BuildRequest(const Command& command, const std::string& clientName, const Napi::CallbackInfo& info) {
    Request request;
    request.body["cmd"] = command.cmd;
    request.body["from"] = clientName;
    request.body["to"] = "SVC";
    if (command.logsCall) request.callMessage = std::string(command.name) + " Cmd called";
    request.failureMessage =
        command.failureMessage ? command.failureMessage : std::string("failed to send CMD::") + command.cmd;
    if (command.arguments.addTo) command.arguments.addTo(request, info);
    return request;
}

}  // namespace ostrivan

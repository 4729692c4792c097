#include "service/ui_manager/status_replies.h"

#include <algorithm>

#include "common/settings.h"
#include "common/sha256.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "interfaces/service/feature_manager.h"

namespace ostrivan {
namespace {

Json::Value Identify(const KnownDrive& drive) {
    Json::Value json;
    json["diskIndex"] = drive.diskIndex;
    json["model"] = drive.model;
    json["serial"] = drive.serialNumber;
    json["firmware"] = drive.firmware;
    json["portable"] = drive.portable;
    return json;
}

Json::Value Names(const std::vector<FunctionUpdateInfo>& functions) {
    Json::Value names = Json::arrayValue;
    for (const FunctionUpdateInfo& function : functions) names.append(function.funcName);
    return names;
}

Json::Value WithOffer(Json::Value json, const FunctionUpdateInfo& function) {
    json["version"] = function.version;
    json["notice"] = WideToUtf8(function.notice);
    json["balloon"] = function.balloon;
    return json;
}

}  // namespace

Json::Value DescribeState(const ServiceStatus& status) {
    constexpr const char* kNames[] = {"starting", "scanning", "ready", "updating", "failed"};
    Json::Value json;
    json["state"] = kNames[static_cast<int>(status.state)];
    return json;
}

Json::Value DescribePolicy(const ServiceStatus& status, IFeatureManager& featureManager) {
    Json::Value policy;
    Json::Value& loaded = policy["features"] = Json::arrayValue;
    for (const features::Feature& feature : features::kAll) {
        if (featureManager.IsFeatureLoaded(feature.name)) loaded.append(feature.guid);
    }
    Json::Value& drives = policy["drives"] = Json::arrayValue;
    for (const KnownDrive& drive : status.drives) {
        Json::Value& json = drives.append(Identify(drive));
        json["maker"] = drive.maker;
        json["authenticated"] = drive.authenticated;
        json["genuine"] = drive.offer.genuine;
        json["functions"] = Names(drive.offer.functions);
        json["exceptFunctions"] = Names(drive.offer.exceptFunctions);
    }
    return policy;
}

Json::Value DescribeUpdates(const ServiceStatus& status) {
    Json::Value updates;
    Json::Value& application = updates["application"];
    if (status.server.newApplication) {
        application["version"] = status.server.applicationVersion;
        application["notice"] = status.server.applicationNotice;
        application["balloon"] = status.server.applicationBalloon;
    }
    Json::Value& modules = updates["features"] = Json::arrayValue;
    for (const FunctionUpdateInfo& function : status.AllFunctions()) {
        if (!function.updateAvailable) continue;
        Json::Value module;
        module["name"] = function.funcName;
        module["installedVersion"] = function.localVersion;
        modules.append(WithOffer(module, function));
    }
    Json::Value& drives = updates["drives"] = Json::arrayValue;
    for (const KnownDrive& drive : status.drives) {
        if (const FunctionUpdateInfo* offer = drive.FirmwareOffer()) drives.append(WithOffer(Identify(drive), *offer));
    }
    return updates;
}

Json::Value DescribeNetwork(const ServiceStatus& status) {
    Json::Value json;
    json["reached"] = status.contact.reached;
    json["errorKind"] = status.contact.errorKind;
    return json;
}

Json::Value DescribeNotices(const ServiceStatus& status) {
    const auto disabled = Split(ReadSetting(settings::kDisabledNotices), ',');
    Json::Value json;
    Json::Value& notices = json["notices"] = Json::arrayValue;
    for (const std::string& text : status.notices) {
        Json::Value notice;
        notice["id"] = NoticeId(text);
        notice["text"] = text;
        if (std::ranges::count(disabled, notice["id"].asString()) == 0) notices.append(notice);
    }
    return json;
}

std::string NoticeId(const std::string& text) {
    constexpr size_t kIdBytes = 8;
    const Sha256Digest digest = Sha256::Of(ByteView::Of(text));
    return ToHex(ByteView(digest).Sub(0, kIdBytes));
}

}  // namespace ostrivan

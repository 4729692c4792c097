#include "service/ui_manager/requests.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "common/guard.h"
#include "common/json.h"
#include "common/request_asker.h"
#include "common/request_context.h"
#include "common/settings.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "service/ui_manager/history.h"
#include "service/ui_manager/status_replies.h"

namespace ostrivan {
namespace {

// Ends a request with {"error": reason}.
struct Refusal {
    const char* reason;
};

constexpr Refusal kNotARequest{"not a request"};
constexpr Refusal kBadParameter{"bad parameter"};
constexpr Refusal kNotOffered{"not offered"};
constexpr Refusal kFailed{"failed"};
constexpr Refusal kBusy{"busy"};

std::string Text(const Json::Value& parameter) {
    if (!parameter.isString() || parameter.asString().find('\0') != std::string::npos) throw kBadParameter;
    return parameter.asString();
}

std::string OneOf(const Json::Value& parameter, std::initializer_list<std::string_view> choices) {
    if (std::ranges::count(choices, Text(parameter)) == 0) throw kBadParameter;
    return Text(parameter);
}

uint32_t DecimalText(const Json::Value& parameter) {
    const std::string text = Text(parameter);
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) throw kBadParameter;
    return number;
}

uint32_t Number(const Json::Value& parameter) {
    const std::optional<uint32_t> number = ExactInteger<uint32_t>(parameter);
    if (!number) throw kBadParameter;
    return *number;
}

// A feature's number in the usage record is its place in the list of features; no other is counted.
uint32_t FeatureNumber(const Json::Value& parameter) {
    const uint32_t number = Number(parameter);
    if (number >= std::size(features::kAll)) throw kBadParameter;
    return number;
}

std::vector<uint32_t> Numbers(const Json::Value& parameter) {
    if (!parameter.isArray() && !parameter.isNull()) throw kBadParameter;
    std::vector<uint32_t> numbers;
    for (const Json::Value& element : parameter) numbers.push_back(Number(element));
    return numbers;
}

Json::Value Object(const char* member, Json::Value value) {
    Json::Value object;
    object[member] = std::move(value);
    return object;
}

void Store(const Setting& setting, const std::string& value) {
    if (WriteSetting(setting, value)) return;
    LOG_ERROR(L"Failed to write " << setting.name << L", err: " << GetLastError());
    throw kFailed;
}

auto Getter(const Setting& setting) {
    return [&setting](const AskedRequest&) { return Object("value", ReadSetting(setting)); };
}

// An action takes the request or nothing.
template <class Action>
void Invoke(const Action& action, const AskedRequest& request) {
    if constexpr (std::invocable<Action>) {
        action();
    } else {
        action(request);
    }
}

template <class Action>
auto Acknowledged(Action action) {
    return [action](const AskedRequest& request) {
        Invoke(action, request);
        return Json::Value();
    };
}

// The host has checked the client that "from" names.
template <class Handler>
std::string Serve(const std::string& name, const Handler& handler, const char* text, uint32_t origin,
                  const UserKey* user) {
    // Its refusal is that client's: the host's origin names it. The answer is given at once, so its session is not
    // looked up.
    const RequestContext asker = origin != kNoOrigin || user
                                     ? ClientRequest(origin, ClientSession(), user ? *user : UserKey())
                                     : RequestContext::Unnamed();
    const auto refuse = [&](const Refusal& refusal) {
        LOG_REFUSAL(L"Refused " << name << L": " << refusal.reason);
        return WriteJson(Object("error", refusal.reason));
    };
    // What the request's work logs counts against the budget of whoever asked, on this thread and on those that work
    // for it.
    const BindRequest bound(asker);
    try {
        const auto request = ParseStrictJson(text);
        if (!request || !request->isObject()) throw kNotARequest;
        const Json::Value reply = handler(AskedRequest{*request, asker});
        return reply.isNull() ? "" : WriteJson(reply);
    } catch (const Refusal& refusal) {
        return refuse(refusal);
    } catch (...) {
        LogCurrentException(LOG_SITE);
        return refuse(kFailed);
    }
}

}  // namespace

std::map<std::string, IUIManager::RequestHandlerAs> Requests::HandlersAs() {
    std::map<std::string, IUIManager::RequestHandlerAs> handlers;
    for (const Table& table : Tables()) {
        for (const auto& entry : table) {
            handlers[entry.first] = [entry](const char* text, uint32_t origin, const UserKey* user) {
                return Serve(entry.first, entry.second, text, origin, user);
            };
        }
    }
    return handlers;
}

// The same for a host that says less of who asked.
std::map<std::string, IUIManager::RequestHandlerFor> Requests::HandlersFor() {
    std::map<std::string, IUIManager::RequestHandlerFor> handlers;
    for (auto& [name, serve] : HandlersAs()) {
        handlers[name] = [serve](const char* text, uint32_t origin) { return serve(text, origin, nullptr); };
    }
    return handlers;
}

std::map<std::string, IUIManager::RequestHandler> Requests::Handlers() {
    std::map<std::string, IUIManager::RequestHandler> handlers;
    for (auto& [name, serve] : HandlersAs()) {
        handlers[name] = [serve](const char* text) { return serve(text, kNoOrigin, nullptr); };
    }
    return handlers;
}

std::vector<Requests::Table> Requests::Tables() {
    return {SettingRequests(), Queries(), Actions()};
}

Requests::Table Requests::SettingRequests() {
    // A locale that reads as the default would be acknowledged and lost.
    const auto setLocale = [this](Request request) {
        const std::string locale = Text(request["param"]);
        if (!settings::IsReadableLocale(locale)) throw kBadParameter;
        // Stored only once the job that takes it over has its place, so that a refusal changes nothing.
        if (!jobs_.ChangeLanguage(request.asker, [&] { Store(settings::kLocale, locale); })) throw kBusy;
    };
    const auto setHistory = [this](Request request) {
        Store(settings::kDashHistOn, OneOf(request["param"], {"on", "off"}));
        ApplyHistorySetting(featureManager_);
    };
    const auto setUnit = [](Request request) {
        Store(settings::kTemperatureUnit, OneOf(request["param"], {"C", "F"}));
    };
    const auto setNumber = [](const Setting& setting) {
        return [&setting](Request request) { Store(setting, std::to_string(DecimalText(request["param"]))); };
    };
    const auto getLocale = [](Request) { return Object("value", ReadLocale()); };
    return {
        {"getLocale_Req", getLocale},
        {"setLocale_Req", Acknowledged(setLocale)},
        {"getDashHistOn_Req", Getter(settings::kDashHistOn)},
        {"setDashHistOn_Req", Acknowledged(setHistory)},
        {"getTemperatureUnit_Req", Getter(settings::kTemperatureUnit)},
        {"setTemperatureUnit_Req", Acknowledged(setUnit)},
        {"getAppScale_Req", Getter(settings::kAppScale)},
        {"setAppScale_Req", Acknowledged(setNumber(settings::kAppScale))},
        {"getAutoRefresh_Req", Getter(settings::kAutoRefresh)},
        {"setAutoRefresh_Req", Acknowledged(setNumber(settings::kAutoRefresh))},
    };
}

Requests::Table Requests::Queries() {
    return {
        {"queryState", [this](Request) { return DescribeState(board_.Read()); }},
        {"givePolicy", [this](Request) { return DescribePolicy(board_.Read(), featureManager_); }},
        {"giveUpdates", [this](Request) { return DescribeUpdates(board_.Read()); }},
        {"giveNetworkState", [this](Request) { return DescribeNetwork(board_.Read()); }},
        {"giveServerAddress", [this](Request) { return Object("value", board_.Read().contact.address); }},
        {"giveBanners", [](Request) { return Object("banners", Json::arrayValue); }},
        {"getNotices_Req", [this](Request) { return DescribeNotices(board_.Read()); }},
        {"getSysNotices", [this](Request) { return board_.Read().server.compatibilityNotices; }},
        {"getUIBlocking", [this](Request) { return Object("value", board_.Read().uiBlocking); }},
    };
}

Requests::Table Requests::Actions() {
    // A job would never run after a failed start-up, so the request that asks for one is refused; so is one for
    // which its user holds as many jobs as they may.
    const auto job = [this](auto action) {
        return Acknowledged([this, action](Request request) {
            if (board_.Read().state == ServiceState::kFailed) throw kFailed;
            if (!action(request)) throw kBusy;
        });
    };
    return {
        {"refresh", job([this](Request r) { return jobs_.Refresh(r.asker); })},
        {"removeHistory", job([this](Request r) { return jobs_.RemoveHistory(r.asker); })},
        {"startWMI", job([this](Request r) { return jobs_.StartManagementInstrumentation(r.asker, r.From()); })},
        {"doReboot", job([this](Request r) { return jobs_.Restart(r.asker, r.From()); })},
        {"doShutdown", job([this](Request r) { return jobs_.ShutDown(r.asker, r.From()); })},
        {"setUIBlocking", Acknowledged([this] { board_.Set(&ServiceStatus::uiBlocking, true); })},
        {"clearUIBlocking", Acknowledged([this] { board_.Set(&ServiceStatus::uiBlocking, false); })},
        {"doUpdate_App", job([this](Request r) { return UpdateApplication(r.asker); })},
        {"doUpdate_Feat", job([this](Request r) { return UpdateModule(r.asker, Text(r["param"])); })},
        {"doUpdate_FW", job([this](Request r) { return UpdateDrives(r.asker, Numbers(r["param"]), false); })},
        {"doUpdate_PSSD", job([this](Request r) { return UpdateDrives(r.asker, {DecimalText(r["param"])}, true); })},
        {"disableNotice_Req", Acknowledged([this](Request r) { DisableNotice(Text(r["id"])); })},
        {"incrementFeatureUsage", Acknowledged([this](Request r) { usage_.CountFeature(FeatureNumber(r["featID"])); })},
        {"incBanner", Acknowledged([this] { usage_.CountBanner(); })},
    };
}

bool Requests::UpdateApplication(const RequestContext& asker) {
    if (!board_.Read().server.newApplication) throw kNotOffered;
    return jobs_.UpdateApplication(asker);
}

bool Requests::UpdateModule(const RequestContext& asker, const std::string& name) {
    if (!board_.Read().ModuleOffer(name)) throw kNotOffered;
    return jobs_.UpdateModule(asker, name);
}

// The drives whose updates found no place are refused; those queued before them stay queued.
bool Requests::UpdateDrives(const RequestContext& asker, const std::vector<uint32_t>& diskIndexes, bool portable) {
    const std::vector<KnownDrive> drives = board_.Read().drives;
    std::map<uint32_t, KnownDrive> chosen;
    for (const uint32_t index : diskIndexes) {
        const auto drive = std::ranges::find(drives, index, &KnownDrive::diskIndex);
        if (drive == drives.end() || drive->portable != portable) throw kBadParameter;
        if (!drive->FirmwareOffer()) throw kNotOffered;
        chosen[index] = *drive;
    }
    for (const auto& [index, drive] : chosen) {
        if (!jobs_.UpdateFirmware(asker, drive)) return false;
    }
    return true;
}

void Requests::DisableNotice(const std::string& id) {
    if (std::ranges::count(board_.Read().notices, id, NoticeId) == 0) throw kBadParameter;
    const std::lock_guard lock(disabledNoticesMutex_);
    const std::string disabled = ReadSetting(settings::kDisabledNotices);
    if (!Contains(disabled, id)) Store(settings::kDisabledNotices, disabled.empty() ? id : disabled + "," + id);
}

}  // namespace ostrivan

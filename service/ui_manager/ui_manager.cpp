#include "interfaces/service/ui_manager.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "common/guard.h"
#include "common/json.h"
#include "common/owned.h"
#include "common/request_asker.h"
#include "common/request_context.h"
#include "common/secret.h"
#include "interfaces/feature/feature_ids.h"
#include "service/ui_manager/crash_dump.h"
#include "service/ui_manager/feature_set.h"
#include "service/ui_manager/requests.h"

namespace ostrivan {
namespace {

// "CMD_TYPE" of the portable-drive feature.
constexpr int kDeviceArrived = 11;
constexpr int kDeviceLeft = 12;

bool IsFeatureGuid(const std::string& guid) {
    return std::ranges::find(features::kAll, guid, &features::Feature::guid) != std::end(features::kAll);
}

Owned<IFeatureManager> CreateFeatureManager(MsgHandler& router) {
    Owned<IFeatureManager> manager;
    GetNewPentrak(Out(manager));
    if (!manager) throw std::runtime_error("no feature-module manager");
    router.featureManager = manager.get();
    return manager;
}

class UIMgr final : public Implements<IUIManager>, private Implements<INotifyUIM> {
public:
    UIMgr() {
        router_.SetAddresseeRouter(
            [this](const std::string& payload, const RequestContext& context) { _RouteByAddressee(payload, context); });
    }

    void Release() override {
        PrepareExit(/*uninstall=*/false);
        delete this;
    }

    void SetCallbacks(IUIHost* host) override {
        host_ = host;
        router_.SetHost(host);
    }

    std::map<std::string, RequestHandler> GetRequestHandlers() override {
        return Guard(LOG_SITE, {}, [&] { return requests_.Handlers(); });
    }

    std::map<std::string, RequestHandlerFor> GetRequestHandlersFor() override {
        return Guard(LOG_SITE, {}, [&] { return requests_.HandlersFor(); });
    }

    std::map<std::string, RequestHandlerAs> GetRequestHandlersAs() override {
        return Guard(LOG_SITE, {}, [&] { return requests_.HandlersAs(); });
    }

    int Initialize(int commOption) override {
        // The start-up is the service's own work, and so is all that it starts.
        const BindRequest service(ThreadBinding::OfService());
        const auto start = [&] { jobs_.StartUp(commOption, [this](int result) { _FinishStartUp(result); }); };
        return Guard(LOG_SITE, start, kUnexpected.At(kLogCritical)) ? kSuccess : kFailure;
    }

    bool PushMessage(const char* featureGuid, const char* json) override {
        return Guard(LOG_SITE, false, [&] { return _Post(featureGuid, json, RequestContext::Unnamed()); });
    }

    bool PushMessageFrom(const char* featureGuid, const char* json, uint32_t clientProcess) override {
        return PushMessageFor(featureGuid, json, clientProcess, kNoOrigin);
    }

    bool PushMessageFor(const char* featureGuid, const char* json, uint32_t clientProcess, uint32_t origin) override {
        return PushMessageAs(featureGuid, json, clientProcess, origin, nullptr);
    }

    // Which session asked is settled now: the process may be gone, and its id another's, by the time the feature runs.
    bool PushMessageAs(const char* featureGuid, const char* json, uint32_t clientProcess, uint32_t origin,
                       const UserKey* user) override {
        return Guard(LOG_SITE, false, [&] {
            const UserKey asker = user ? *user : UserKey();
            const IFeatureManager::NotedClient client = featureManager_->NoteClient(asker, clientProcess);
            const RequestContext context = ClientRequest(origin, client.session, asker, client.asker);
            const BindRequest bound(context);  // what is logged on the way counts for the client
            return _Post(featureGuid, json, context);
        });
    }

    void NotifyDeviceChange(const char* devicePath, bool arrived) override {
        Guard(LOG_SITE, [&] {
            Json::Value notice;
            notice["CMD_TYPE"] = arrived ? kDeviceArrived : kDeviceLeft;
            notice["devpath"] = devicePath;
            _Post(features::kPortable.guid, WriteJson(notice).c_str(), RequestContext());
        });
    }

    void SetSystemTimeChangedEvent() override {
        Guard(LOG_SITE, [&] { usage_.Send(&IFITC::SendTimeChangedEvent); });
    }

    void NotifyFIT() override {
        Guard(LOG_SITE, [&] { usage_.Send(&IFITC::SendNotify); });
    }

    void PrepareExit(bool uninstall) override {
        const BindRequest service(ThreadBinding::OfService());
        Guard(LOG_SITE, [&] {
            jobs_.Stop();
            if (uninstall && featureManager_->IsFeatureLoaded(features::kUsage.name)) usage_.ReportUninstall();
            // The runs go first: while they last they hold disks that other features may be waiting for.
            StopFeature(*featureManager_, features::kBenchmark.name);
            StopFeature(*featureManager_, features::kDiagnosis.name);
            for (const features::Feature& feature : features::kAll) StopFeature(*featureManager_, feature.name);
        });
        router_.Finish();
    }

private:
    // What comes from outside is bounded, so that no client can fill the memory or hold up the others' requests.
    bool _Post(const std::string& featureGuid, const char* json, const RequestContext& context) {
        // GUIDs that name no feature share one queue, so that made-up ones cannot add up without bound.
        std::optional<std::string> queue;
        if (context.IsFromOutside()) queue = IsFeatureGuid(featureGuid) ? featureGuid : std::string("unknown features");
        // What waits has been acknowledged. The gate holds stops of runs as the other requests, and a feature takes
        // fewer of them; one that it refuses is answered as a request that the feature does not begin.
        const auto later = [this, featureGuid, request = Secret<std::string>(json), context](bool) {
            if (!_PostNow(featureGuid, request.c_str(), context)) router_.Queue(featureGuid.c_str(), "", context);
        };
        switch (gate_.Hold(queue, context, later)) {
            case StartUpGate::Passage::kOpen: return _PostNow(featureGuid, json, context);
            case StartUpGate::Passage::kHeld: return true;
            case StartUpGate::Passage::kFull: return false;
        }
        return false;
    }

    bool _PostNow(const std::string& featureGuid, const char* json, const RequestContext& context) {
        if (context.IsFromOutside()) return featureManager_->PostUserRequest(featureGuid.c_str(), json, context);
        featureManager_->PostRequest(featureGuid.c_str(), json, context);
        return true;
    }

    void _FinishStartUp(int result) {
        if (result == kSuccess) {
            usage_.Start(router_, *this);
        } else {
            LOG_CRITICAL(L"Failed to start the feature-module manager, ret: " << result);
        }
        // No more than may wait for a feature waited for the start-up (StartUpGate::kHeld), so none is refused here.
        gate_.Open(result == kSuccess);
        if (host_) host_->OnInitDone(result);
    }

    // What features send under the sender id is for the service or for another feature, never for the user interface.
    // What comes of it is for whoever asked for the request that the feature sent it for.
    void _RouteByAddressee(const std::string& payload, const RequestContext& context) {
        Json::Value message = ParseJson(payload).value_or(Json::nullValue);
        const ScopeExit wipe([&] { WipeStrings(message); });  // a PSID on its way to the revert
        if (!message.isObject() || !message["to"].isString()) {
            LOG_ERROR(L"A feature's message names no addressee");
        } else if (message["to"] != kServiceSenderId) {
            // The service's step in the course of that request: a feature takes it as the service's own.
            featureManager_->PostRequest(message["to"].asCString(), WriteJson(message["param"]).c_str(),
                                         RequestContext::ServiceFor(context));
        } else if (message["cmd"] == "updateSmartFile") {
            _UpdateSmartData();
        } else if (message["cmd"] == "RequestToDownload_SArea") {
            if (const std::optional<uint8_t> disk = ExactDiskIndex(message["PR_DISK_INDEX"])) {
                jobs_.FetchShadowImage(*disk, message["PR_PSID"].asString(), context);
            } else {
                LOG_ERROR(L"A request for a shadow image names no disk");
            }
        }
    }

    void _UpdateSmartData() { usage_.Send(&IFITC::SendUpdateSmartData); }

    void SendUninstallComplete() override { usage_.UninstallReported(); }
    void GetFeatureUsageComplete(const std::string& usage) override { usage_.TakeStoredRecord(usage); }
    void NotifyCachingUpdate(const std::string& serialNumber, const std::string& targetVersion, uint8_t type) override {
        jobs_.RecordCachingUpdate(serialNumber, targetVersion, type);
    }

    CrashDump crashDump_;
    IUIHost* host_ = nullptr;
    StatusBoard board_;
    UsageReporter usage_;
    MessageRouter router_;
    Owned<IFeatureManager> featureManager_ = CreateFeatureManager(router_);
    // Feature requests and jobs wait here until the features are loaded.
    StartUpGate gate_;
    Jobs jobs_{router_, board_, gate_};
    Requests requests_{*featureManager_, board_, jobs_, usage_};
};

}  // namespace

IUIManager* CreateNew_UI_Manager() {
    const BindRequest service(ThreadBinding::OfService());  // the start-up's first step
    return Guard(
        LOG_SITE, nullptr, []() -> IUIManager* { return new UIMgr; }, kUnexpected.At(kLogCritical));
}

}  // namespace ostrivan

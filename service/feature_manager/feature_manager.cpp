#include "interfaces/service/feature_manager.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "common/client_processes.h"
#include "common/command_objects.h"
#include "common/factory.h"
#include "common/guard.h"
#include "common/request_asker.h"
#include "common/request_context.h"
#include "common/secret.h"
#include "interfaces/service/drive_authenticator.h"
#include "service/feature_manager/loaded_feature.h"
#include "service/feature_manager/run_control.h"
#include "service/feature_manager/service_commands.h"
#include "service/feature_manager/shared_objects.h"

namespace ostrivan {
namespace {

// A feature's callback carries no context, which is why a process has one manager at a time. Whom a message is for
// is the request's that the sending thread runs or acts for.
const IFeatureManager::ResponseSink* responseSink = nullptr;

int Respond(const char* featureGuid, const char* text) {
    if (!featureGuid) return kFailure;
    const auto respond = [&] { (*responseSink)(featureGuid, text ? text : "", BoundRequest()); };
    return Guard(LOG_SITE, respond) ? kSuccess : kFailure;
}

// The users of the clients that asked, for the features' RequestContexts, as the sink for the same reason.
ClientProcesses* clientUsers = nullptr;

uint64_t PresenceOf(const UserKey* user) {
    return user && clientUsers ? clientUsers->PresenceOf(*user) : 0;
}

// What the features are handed as they are loaded: the binding of this module, and who is there.
const RequestContexts kContexts{
    .current = BoundRequestContexts()->current, .actFor = BoundRequestContexts()->actFor, .presenceOf = PresenceOf};

class FEATM final : public Implements<IFeatureManager> {
public:
    void Release() override {
        while (!features_.empty()) UnloadFeature(std::string(features_.back()->Name()).c_str(), nullptr);
        delete this;
    }

    int Init(ResponseSink sink) override {
        sink_ = std::move(sink);
        responseSink = &sink_;
        clientUsers = &users_;
        return Guard(
            LOG_SITE, kFailure, [&] { return objects_.Init(); }, kUnexpected.At(kLogCritical));
    }

    int Scan() override {
        return Guard(LOG_SITE, kFailure, [&] { return objects_.Scan(); });
    }

    bool Authenticate(uint32_t diskIndex) override {
        return Guard(LOG_SITE, false, [&] { return _Authenticate(diskIndex); });
    }

    IFeatCommonObjs* GetCommonObjs() override { return &objects_; }

    int LoadFeature(const char* name) override {
        return Guard(LOG_SITE, kFailure, [&] { return IsFeatureLoaded(name) ? kSuccess : _Load(name); });
    }

    void UnloadFeature(const char* name, const char* lastRequest) override {
        // The feature dies outside the lock, so that waiting for it holds up no other.
        Guard(LOG_SITE, [&] { _Withdraw(name, lastRequest).reset(); });
    }

    bool IsFeatureLoaded(const char* name) override {
        const std::lock_guard lock(mutex_);
        return std::ranges::find(features_, name, &LoadedFeature::Name) != features_.end();
    }

    // A request takes its place in its feature's list before the call returns, so that what a client sent after it
    // finds it there.
    void PostRequest(const char* featureGuid, const char* json, const RequestContext& context) override {
        Guard(LOG_SITE, [&] { _Route(featureGuid, json, context, /*fromOutside=*/false); });
    }

    bool PostUserRequest(const char* featureGuid, const char* json, const RequestContext& context) override {
        return Guard(LOG_SITE, false, [&] {
            return _Route(featureGuid, json, context, /*fromOutside=*/true, RunControlOf(featureGuid, json));
        });
    }

    NotedClient NoteClient(const UserKey& user, uint32_t clientProcess) override {
        NotedClient noted{.session = ClientSession::Ended(), .asker = LogAsker::OfUnknown()};
        Guard(LOG_SITE, [&] {
            const ClientProcesses::Noted found = users_.Note(user, clientProcess);
            const ClientSession session = ClientSession::Found(found.session);
            // Without a user the client's session stands for it.
            noted = {session, user.IsKnown() ? found.asker : LogAskerOfClient(kNoOrigin, session, user)};
        });
        return noted;
    }

private:
    bool _Authenticate(uint32_t diskIndex) {
        IKivDevIndex* device = DeviceAt(objects_.GetDevIndexList(), diskIndex);
        if (!device) return false;

        const Library library(L"Mirrow.dll");
        const auto authenticator = CreateFrom<decltype(CreateNew_Authenticator)>(library, "CreateNew_Authenticator");
        if (!authenticator) {
            LOG_ERROR(L"Failed to load the drive authentication, err: " << GetLastError());
            return false;
        }
        return authenticator->IsGenuine(objects_.GetKivManager(), device);
    }

    int _Load(const std::string& name) {
        if (!objects_.GetVintrel() || !objects_.GetSIM()) return kOutsideManagerMissing;
        auto feature = LoadedFeature::Load(name, Respond, &objects_, &kContexts);
        if (!feature) return kFailure;

        LOG_INFO(L"Loaded " << name);
        const std::lock_guard lock(mutex_);
        features_.push_back(std::move(feature));
        return kSuccess;
    }

    std::unique_ptr<LoadedFeature> _Withdraw(const char* name, const char* lastRequest) {
        const std::lock_guard lock(mutex_);
        const auto found = std::ranges::find(features_, name, &LoadedFeature::Name);
        if (found == features_.end()) return nullptr;
        auto feature = std::move(*found);
        features_.erase(found);
        feature->Close(lastRequest);
        return feature;
    }

    // `control` is the command of a request that controls a run (RunControlOf). False where the feature refuses it.
    // A command that only the service sends is refused from anyone else, also from a feature's message on a client's
    // behalf that the service does not relay as its own step.
    bool _Route(const std::string& guid, const std::string& request, const RequestContext& context, bool fromOutside,
                std::optional<uint32_t> control = std::nullopt) {
        const std::optional<ServiceCommandRefusal> refusal =
            context.IsSentByService() ? std::nullopt : RefusalOfServiceCommand(guid, request);
        const std::lock_guard lock(mutex_);
        const auto feature = std::ranges::find(features_, guid, &LoadedFeature::Guid);
        if (feature != features_.end() && refusal) {
            LOG_REFUSAL_FOR(context, L"Refused a request that only the service sends, " << refusal->command);
            if (refusal->reply) Guard(LOG_SITE, [&] { sink_(guid.c_str(), refusal->reply->c_str(), context); });
            return true;
        }
        if (feature != features_.end()) return (*feature)->Post(request, context, fromOutside, control);
        Guard(LOG_SITE, [&] { sink_(guid.c_str(), "", context); });
        return true;
    }

    ResponseSink sink_;
    ClientProcesses users_;
    SharedObjects objects_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<LoadedFeature>> features_;
};

}  // namespace

int GetNewPentrak(IFeatureManager** out) {
    return Guard(
               LOG_SITE, [&] { *out = new FEATM; }, kUnexpected.At(kLogCritical))
               ? kSuccess
               : kFailure;
}

}  // namespace ostrivan

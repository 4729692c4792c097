#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/fair_share.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/secret.h"
#include "common/work_queue.h"
#include "interfaces/feature/feature.h"
#include "interfaces/service/feature_manager.h"
#include "service/feature_manager/shared_objects.h"

namespace ostrivan {

// A feature module with its command thread. Destroying it waits for that thread and then for the feature's own.
class LoadedFeature {
public:
    // Null, with the reason in the log, when the library yields no enabled feature. The module is handed `contexts`
    // where it takes them.
    static std::unique_ptr<LoadedFeature> Load(const std::string& name, FeatureCallback callback,
                                               SharedObjects* objects, const RequestContexts* contexts);

    const std::string& Name() const { return name_; }
    const std::string& Guid() const { return guid_; }

    // Queues the request for the feature, which runs it in that context; its callback then gives what it sends that
    // context. A request from outside counts against the bounds of its user and of all (kMostWaitingRequestsOfAUser
    // and kMostWaitingRequests, or for one that controls a run, kMostWaitingStopsOfAUser and kMostWaitingStops) until
    // it begins: false, with nothing queued, where they are reached. Each user's requests wait in their order, and
    // the users take turns. A request that controls a run (RunControlOf) goes ahead of the others once its own
    // client's earlier ones have begun, unless no run can be going: none but controls of runs has begun since the
    // last of that `control`, or since the feature was loaded. Then it stops nothing, and waits its turn.
    bool Post(std::string request, const RequestContext& context, bool fromOutside,
              std::optional<uint32_t> control = std::nullopt);
    // From now on, requests that have not begun are answered with an empty text; `lastRequest` may be null.
    void Close(const char* lastRequest);

private:
    struct Waiting {
        Secret<std::string> request;
        RequestContext context;
        std::optional<uint32_t> control;
        ShareLimit<ShareKey>* counted;   // whose bound it counts against until it begins, if any
        std::vector<Waiting> followers;  // controls of its client's runs, which go ahead once it has begun
    };

    LoadedFeature() = default;
    // On the command thread: each Post has it run once, for the request that is first by then.
    void RunNext();

    std::string name_;
    std::string guid_;
    FeatureCallback callback_ = nullptr;
    SharedObjects* objects_ = nullptr;
    std::atomic<bool> closed_ = false;
    Library library_;
    Owned<IFeatCommonObj> feature_;
    std::mutex waitingMutex_;
    FairQueue<ShareKey, Waiting> ahead_;  // controls of runs that go ahead of the rest
    FairQueue<ShareKey, Waiting> waiting_;
    ShareLimit<ShareKey> requests_{{.ofOne = kMostWaitingRequestsOfAUser, .inAll = kMostWaitingRequests}};
    ShareLimit<ShareKey> controls_{{.ofOne = kMostWaitingStopsOfAUser, .inAll = kMostWaitingStops}};
    // Whether a request that controls no run has begun, and which controls have begun since.
    bool otherBegun_ = false;
    std::set<uint32_t> controlsSince_;
    WorkQueue commands_;
};

}  // namespace ostrivan

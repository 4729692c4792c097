#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "common/library.h"
#include "common/owned.h"
#include "common/secret.h"
#include "common/work_queue.h"
#include "interfaces/feature/feature.h"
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

    // `begun`, unless empty, is called when the feature's turn for the request has come. The feature runs it in that
    // context, which its callback then gives what it sends. A request that controls a run (RunControlOf) waits
    // behind those of its own client and those that went ahead of the rest before it, but not behind other requests,
    // unless no run can be going: none but controls of runs has begun since the last of that `control`, or since the
    // feature was loaded. Then it stops nothing, and waits its turn.
    void Post(std::string request, const RequestContext& context, std::function<void()> begun = {},
              std::optional<uint32_t> control = std::nullopt);
    // From now on, requests that have not begun are answered with an empty text; `lastRequest` may be null.
    void Close(const char* lastRequest);

private:
    struct Waiting {
        Secret<std::string> request;
        RequestContext context;
        std::function<void()> begun;
        std::optional<uint32_t> control;
        bool goesAhead;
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
    std::deque<Waiting> waiting_;
    // Whether a request that controls no run has begun, and which controls have begun since.
    bool otherBegun_ = false;
    std::set<uint32_t> controlsSince_;
    WorkQueue commands_;
};

}  // namespace ostrivan

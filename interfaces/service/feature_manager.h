// The feature-module manager (Pentrak.dll): owns the storage stack and the shared managers, loads the feature modules
// and gives each its requests on a thread of its own.
//
// The UI manager owns the one manager of the process. PostRequest and IsFeatureLoaded may be called from any thread;
// the other operations must not overlap, and must not be called from a feature's thread.
#pragma once

#include <cstdint>
#include <functional>

#include "interfaces/abi.h"
#include "interfaces/feature/feature.h"
#include "interfaces/log/logger.h"
#include "interfaces/result.h"

namespace ostrivan {

inline constexpr int kOutsideManagerMissing = 3;

// How many requests from the user interfaces one user (RequestContext::Share) may have waiting for a feature, and all
// users together, before it refuses more. Each user's wait in a share of their own, and the users are served in turn.
inline constexpr size_t kMostWaitingRequestsOfAUser = 64;
inline constexpr size_t kMostWaitingRequests = 4 * kMostWaitingRequestsOfAUser;
// The same for the requests that stop, pause or abort a run, which are counted apart: one ends the run.
inline constexpr size_t kMostWaitingStopsOfAUser = 4;
inline constexpr size_t kMostWaitingStops = 16 * kMostWaitingStopsOfAUser;

struct IFeatureManager {
    // Takes what the features send, on their threads, with the context of the request that it is for. It must only
    // queue: both texts live just for the call.
    using ResponseSink = std::function<void(const char* featureGuid, const char* text, const RequestContext& context)>;

    virtual void* DeletingDestructor(unsigned flags) = 0;
    // Unloads the features, waiting for what each is doing.
    virtual void Release() = 0;

    // kOutsideManagerMissing without the arbiter or the system-information manager; nothing else works then.
    virtual int Init(ResponseSink sink) = 0;

    // Scans the drives and reads their information anew. Every device list handed out stays valid until Release.
    virtual int Scan() = 0;
    // Whether the drive at that position of the latest scan proves to be genuine.
    virtual bool Authenticate(uint32_t diskIndex) = 0;
    virtual IFeatCommonObjs* GetCommonObjs() = 0;

    // `name` is that of a library in the manager's folder, without ".dll". Loading a loaded feature succeeds.
    virtual int LoadFeature(const char* name) = 0;
    // Requests that the feature has not begun are answered with an empty text. `lastRequest`, unless null, is then
    // passed to it, to end a run that its release would wait for.
    virtual void UnloadFeature(const char* name, const char* lastRequest) = 0;
    virtual bool IsFeatureLoaded(const char* name) = 0;

    // Copies both texts and returns at once. A feature gets its requests one at a time, in the order of posting; a
    // request for a GUID that no loaded feature has is answered with an empty text. `context` is that of the request
    // on whose behalf the service posts it, such as one feature's message to another; the default one for the
    // service's own. The feature runs the request in that context, and what it sends for it goes to the sink with it.
    virtual void PostRequest(const char* featureGuid, const char* json, const RequestContext& context) = 0;
    // The same for a request from outside, but false, with nothing queued, while the asker's user, or all users, have
    // as many of them waiting for that GUID's feature as kMostWaitingRequestsOfAUser and kMostWaitingRequests let. A
    // request that stops, pauses or aborts a run is counted apart, against kMostWaitingStopsOfAUser and
    // kMostWaitingStops. Where a run may be going, its feature runs it before the requests of other clients that wait,
    // once its own client's earlier ones have begun; where none can be (none but such requests has begun since the
    // last of its kind, or since the feature was loaded), it waits its turn behind them. Users are served in turn.
    virtual bool PostUserRequest(const char* featureGuid, const char* json, const RequestContext& context) = 0;
    // What a request needs to know of the client process that sent it: its Windows session, and whom the lines that
    // the request causes count against, for no client in particular (LogAskerOf).
    struct NotedClient {
        ClientSession session;
        LogAsker asker;
    };
    // A client process of that user asks: the user is there until that process and the user's other clients that
    // asked have ended (RequestContexts::presenceOf). What is known of the process is kept while it lives and the user
    // is named, so that its later requests cost no call into the kernel.
    virtual NotedClient NoteClient(const UserKey& user, uint32_t clientProcess) = 0;

protected:
    ~IFeatureManager() = default;
};

// kSuccess with a new manager, or kFailure.
extern "C" int GetNewPentrak(IFeatureManager** out);

}  // namespace ostrivan

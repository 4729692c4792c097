// A feature module: a library that answers the user interface's JSON requests for one feature GUID.
//
// The feature-module manager creates the object, sets its callback and shared objects, passes it one request at a time
// on a thread of its own, and ends it with Release, which waits for the feature's threads. The callback and the shared
// objects stay valid until Release returns, and a feature may use them from any of its threads.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"

namespace ostrivan {

struct IDIM;
struct IFeatBehaviorManager;
struct IKivDevIndexList;
struct IKivManager;
struct ISysInfoManager;

// Stands in place of a feature GUID on messages that are not for the user interface but for whom their "to" names.
inline constexpr char kServiceSenderId[] = "{0A761AD8-D914-49BE-B937-06688ACA8FA3}";

// Who asked for a request, as the service host numbers those who ask, so that what a feature sends for the request
// reaches them; kNoOrigin for a request that no one outside asked for.
inline constexpr uint32_t kNoOrigin = 0;

// Both texts live only for the call. What the callback gets is for the origin of the request that the calling thread
// runs or acts for (IFeatCommonObjs::GetRequestOrigin).
using FeatureCallback = int (*)(const char* featureGuid, const char* text);

// Everything here is borrowed. A rescan replaces the device list, so ask again for each operation.
//
// Every manager offers the slots up to GetDevIndexList. Those after it are the service's own: an outside manager's
// objects lack them, so a feature calls them only where the module that holds the objects' table of slots exports
// FeatCommonObjsRequestSlots, and only through common/request_origin.h.
struct IFeatCommonObjs {
    virtual void* DeletingDestructor(unsigned flags) = 0;

    virtual IFeatBehaviorManager* GetVintrel() = 0;
    virtual IDIM* GetDIM() = 0;             // may be null
    virtual ISysInfoManager* GetSIM() = 0;  // may be null
    virtual IKivManager* GetKivManager() = 0;
    virtual IKivDevIndexList* GetDevIndexList() = 0;
    // The Windows session of the client that asked for the request that the calling thread is running, for a feature
    // that acts for that client's user. False while no such request runs on the thread, and where the host did not say
    // which client asked.
    virtual bool GetRequestSession(uint32_t* session) = 0;
    // The origin of the request that the calling thread runs, or acts for since ActForOrigin; kNoOrigin without one.
    virtual uint32_t GetRequestOrigin() = 0;
    // From now on, what the calling thread sends is for that origin, kNoOrigin to end it. A feature's own thread that
    // works for a request acts for the request's origin (common/request_origin.h), and stops before it ends.
    virtual void ActForOrigin(uint32_t origin) = 0;

protected:
    ~IFeatCommonObjs() = default;
};

// Defined, and so exported, by a module whose IFeatCommonObjs has the slots after GetDevIndexList.
extern "C" __declspec(dllexport) void FeatCommonObjsRequestSlots();
inline constexpr char kRequestSlotsExport[] = "FeatCommonObjsRequestSlots";

struct IFeatCommonObj {
    virtual void* DeletingDestructor(unsigned flags) = 0;

    virtual void SetCallback(FeatureCallback callback) = 0;
    virtual int InvokeCallback(const char* featureGuid, const char* text) = 0;
    // Replies go through the callback: none, one or several, also after the call has returned.
    virtual int ProcessCmd(const char* json) = 0;
    virtual void Release() = 0;
    virtual const char* GetFeatID() = 0;
    virtual const char* GetResponse() = 0;
    virtual bool IsFeatEnabled() = 0;
    virtual void SetFeatCommonObjs(IFeatCommonObjs* objects) = 0;

protected:
    ~IFeatCommonObj() = default;
};

// The export of every feature module: kSuccess with the new object, or kFeatureNotCreated with `*out` untouched.
using CreateFeatureFunction = int(IFeatCommonObj** out);
inline constexpr char kCreateFeatureExport[] = "CreateNewObject";
inline constexpr int kFeatureNotCreated = 4;

}  // namespace ostrivan

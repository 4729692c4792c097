// A feature module: a library that answers the user interface's JSON requests for one feature GUID.
//
// The feature-module manager creates the object, sets its callback and shared objects, passes it one request at a time
// on a thread of its own, and ends it with Release, which waits for the feature's threads. The callback and the shared
// objects stay valid until Release returns, and a feature may use them from any of its threads.
#pragma once

#include <cstdint>

#include "interfaces/abi.h"
#include "interfaces/addressing.h"
#include "interfaces/feature/request_context.h"

namespace ostrivan {

struct IDIM;
struct IFeatBehaviorManager;
struct IKivDevIndexList;
struct IKivManager;
struct ISysInfoManager;

// Both texts live only for the call. What the callback gets is for the request that the calling thread runs or acts
// for (interfaces/feature/request_context.h).
using FeatureCallback = int (*)(const char* featureGuid, const char* text);

// Everything here is borrowed. A rescan replaces the device list, so ask again for each operation. What the service's
// own manager offers beyond these getters comes through an export (RequestContexts), never through further slots: an
// outside manager's objects have these five alone.
struct IFeatCommonObjs {
    virtual void* DeletingDestructor(unsigned flags) = 0;

    virtual IFeatBehaviorManager* GetVintrel() = 0;
    virtual IDIM* GetDIM() = 0;             // may be null
    virtual ISysInfoManager* GetSIM() = 0;  // may be null
    virtual IKivManager* GetKivManager() = 0;
    virtual IKivDevIndexList* GetDevIndexList() = 0;

protected:
    ~IFeatCommonObjs() = default;
};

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

// Drive authentication: Mirrow.dll, and behind it the plug-in that knows the scheme, offer this same interface.
//
// The caller owns the object and uses it from one thread at a time.
#pragma once

#include "interfaces/abi.h"

namespace ostrivan {

struct IKivDevIndex;
struct IKivManager;

struct IDriveAuthenticator {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // False also for a drive that cannot be asked.
    virtual bool IsGenuine(IKivManager* storage, IKivDevIndex* device) = 0;

protected:
    ~IDriveAuthenticator() = default;
};

// The export of both libraries: kSuccess with a new object, or kFailure.
extern "C" int CreateNew_Authenticator(IDriveAuthenticator** out);

}  // namespace ostrivan

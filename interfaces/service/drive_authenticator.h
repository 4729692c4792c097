// Drive authentication: Mirrow.dll, and behind it the plug-in that knows the scheme, offer this same interface.
//
// The caller owns the object and uses it from one thread at a time.
#pragma once

namespace ostrivan {

struct IKivDevIndex;
struct IKivManager;

struct IDriveAuthenticator {
    virtual ~IDriveAuthenticator() = default;
    virtual void Release() = 0;

    // False also for a drive that cannot be asked.
    virtual bool IsGenuine(IKivManager* storage, IKivDevIndex* device) = 0;
};

// The export of both libraries: kSuccess with a new object, or kFailure.
extern "C" int CreateNew_Authenticator(IDriveAuthenticator** out);

}  // namespace ostrivan

// Mirrow.dll: leaves the judgement to the plug-in, so that the scheme can be replaced on its own.
#include "common/factory.h"
#include "common/guard.h"
#include "common/library.h"
#include "common/owned.h"
#include "interfaces/result.h"
#include "interfaces/service/drive_authenticator.h"

namespace ostrivan {
namespace {

class AuthenticationManager final : public Implements<IDriveAuthenticator> {
public:
    AuthenticationManager() {
        plugIn_ = CreateFrom<decltype(CreateNew_Authenticator)>(library_, "CreateNew_Authenticator");
        if (!plugIn_) LOG_ERROR(L"Failed to load the authentication plug-in, err: " << GetLastError());
    }

    void Release() override { delete this; }

    bool IsGenuine(IKivManager* storage, IKivDevIndex* device) override {
        return plugIn_ && plugIn_->IsGenuine(storage, device);
    }

private:
    Library library_{L"Mirrow01.dll"};
    Owned<IDriveAuthenticator> plugIn_;
};

}  // namespace

int CreateNew_Authenticator(IDriveAuthenticator** out) {
    return Guard(LOG_SITE, [&] { *out = new AuthenticationManager; }) ? kSuccess : kFailure;
}

}  // namespace ostrivan

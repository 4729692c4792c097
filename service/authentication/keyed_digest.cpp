// Mirrow01.dll: a genuine drive answers 512 random bytes with their HMAC-SHA-256 under the maker's key, followed by
// bytes that do not count.
#include <algorithm>

#include "common/command_objects.h"
#include "common/guard.h"
#include "common/settings.h"
#include "common/sha256.h"
#include "interfaces/service/drive_authenticator.h"
#include "interfaces/storage/drive_authentication.h"
#include "interfaces/storage/kiv_manager.h"

namespace ostrivan {
namespace {

constexpr size_t kChallengeSize = 512;

class KeyedDigestAuthenticator final : public Implements<IDriveAuthenticator> {
public:
    void Release() override { delete this; }

    bool IsGenuine(IKivManager* storage, IKivDevIndex* device) override {
        return Guard(LOG_SITE, false, [&] {
            const auto exchange = CreateCommandObject<IKivDevSSDAuth>(storage, device);
            return exchange && _Challenge(*exchange);
        });
    }

private:
    static bool _Challenge(IKivDevSSDAuth& exchange) {
        Bytes challenge(kChallengeSize);
        FillRandom(challenge);
        exchange.SetAuthData(challenge);
        if (const int result = exchange.Execute(); result != kSuccess) {
            LOG_ERROR(L"The drive did not answer the challenge, ret: " << result);
            return false;
        }
        const Sha256Digest expected = HmacSha256(ReadKeySetting(settings::kDriveAuthenticationKey), challenge);
        return std::ranges::equal(ByteView(*exchange.GetAuthData()).Sub(0, expected.size()), expected);
    }
};

}  // namespace

int CreateNew_Authenticator(IDriveAuthenticator** out) {
    return Guard(LOG_SITE, [&] { *out = new KeyedDigestAuthenticator; }) ? kSuccess : kFailure;
}

}  // namespace ostrivan

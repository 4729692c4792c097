// A user as the host names it, by the SID of its client process's token: the key under which the service keeps
// apart what its users ask for and cause, from the client-process table to the log's rooms. Plain data, for any
// library and any thread.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ostrivan {

// Users that the service keeps apart at once, each with a place of its own: in the client-process table, and in the
// log's rooms. What the users beyond them cause is bounded by one share between them.
inline constexpr size_t kMostUsersKept = 256;

// A user as the host knows it: the SID of the client process's token, in its binary form and padded with zeros. Two
// keys are one user exactly when their SIDs are equal. The default key is no user: the host did not say.
class UserKey {
public:
    // SECURITY_MAX_SID_SIZE: a revision, a count, an authority of 6 bytes and at most 15 sub-authorities.
    static constexpr size_t kSize = 68;

    constexpr UserKey() = default;
    // The key of the binary SID at `sid`; no user where it is not a SID of a plausible form.
    static UserKey Of(const void* sid, size_t size) {
        UserKey key;
        const auto* bytes = static_cast<const uint8_t*>(sid);
        if (!bytes || size < 8 || bytes[0] != 1 || bytes[1] > 15 || size < 8u + 4u * bytes[1]) return key;
        std::memcpy(key.bytes_.data(), bytes, 8u + 4u * bytes[1]);
        return key;
    }

    constexpr bool IsKnown() const { return bytes_[0] != 0; }
    // The SID itself, for a call that takes one; valid while the key lives.
    const void* Sid() const { return bytes_.data(); }

    friend constexpr bool operator==(const UserKey&, const UserKey&) = default;
    friend constexpr auto operator<=>(const UserKey&, const UserKey&) = default;

private:
    std::array<uint8_t, kSize> bytes_{};
};
static_assert(std::is_trivially_copyable_v<UserKey> && sizeof(UserKey) == UserKey::kSize);

}  // namespace ostrivan

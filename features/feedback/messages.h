// The JSON messages of the feedback feature.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrivan::feedback {

inline constexpr uint32_t kSendFeedback = 1;

// The last two tell the business library's failures 6 and 3 from the rest; it does not say what they mean.
enum class Reply : int32_t { Failed = 0, Sent = 1, FailedWith6 = 2, FailedWith3 = 3 };

struct FBCommon {
    virtual ~FBCommon() = default;
};

struct FBPresMsg : FBCommon {
    uint32_t command = 0;
    int32_t score = 0;
    std::string opinion;
    std::vector<std::string> serialNumbers;

    bool Parse(std::string_view text);
};

struct TolvaneFeatMsg : FBCommon {
    uint32_t command = 0;
    Reply type = Reply::Failed;

    std::string ToStr() const;
};

}  // namespace ostrivan::feedback

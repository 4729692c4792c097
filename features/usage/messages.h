// The JSON messages between the usage control and the usage feature.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrivan::usage {

enum class Command : int32_t {
    None = 0,
    Information = 1,
    TimeChanged = 2,
    UpdateSmartData = 3,
    Ping = 4,
    Uninstall = 5,
    GetFeatureUsage = 6,
    SetFeatureUsage = 7,
    Notify = 8,
};

enum class Reply : int32_t {
    None = 0,
    Information = 1,
    TimeChanged = 2,
    Ping = 3,
    Uninstall = 4,
    FeatureUsage = 5,
};

struct SarnelPresMsg {
    Command type = Command::None;
    std::string usage;

    bool Parse(std::string_view text);
    std::string ToStr() const;
};

struct EmbrikFeatMsg {
    Reply type = Reply::None;
    std::string usage;

    bool Parse(std::string_view text);
    std::string ToStr() const;
};

}  // namespace ostrivan::usage

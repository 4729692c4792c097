#pragma once

#include <ctime>
#include <string>

#include "platform/clock.h"

namespace ostrivan {

// The present time as the features record it: "2026-03-01 14:05:09".
inline std::string LocalTimeText() {
    const std::tm now = platform::Clock().ToLocal(platform::Clock().Seconds());
    char text[sizeof "YYYY-MM-DD hh:mm:ss"];
    return {text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &now)};
}

}  // namespace ostrivan

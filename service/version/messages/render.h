#pragma once

#include <string>

#include "common/guard.h"
#include "common/json.h"

namespace ostrivan {

// The text of the object that `fill` builds; empty, and logged as from `site`, when that throws.
template <class Fill>
std::string RenderMessage(const LogSite& site, Fill fill) {
    const auto render = [&] {
        Json::Value message;
        fill(message);
        return WriteJson(message);
    };
    return Guard(site, "", render, kUnexpectedJson);
}

}  // namespace ostrivan

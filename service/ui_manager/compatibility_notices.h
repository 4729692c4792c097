#pragma once

#include <json/value.h>

#include "interfaces/version/version_manager.h"

namespace ostrivan {

// The last reply's notices about the computer and about each drive, as the answer to "getSysNotices".
Json::Value ReadCompatibilityNotices(IVM& manager);

}  // namespace ostrivan

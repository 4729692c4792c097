#pragma once

#include "common/guard.h"

namespace ostrivan {

// How most of the dashboard logs an exception.
inline constexpr ExceptionWording kStdException{.before = L"std exception "};

}  // namespace ostrivan

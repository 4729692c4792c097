// Whose a client process is.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace ostrivan::standins {

// The user as text, such as ProcessUserSid gives it (common/access_list.h); a test may put users of its own in place
// of the computer's. Called on many threads at once.
using UserOf = std::function<std::wstring(DWORD process)>;

}  // namespace ostrivan::standins

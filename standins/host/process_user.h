// Whose a client process is.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "common/repeated_lines.h"

namespace ostrivan::standins {

// The user as text, such as ProcessUserSid gives it (common/access_list.h); a test may put users of its own in place
// of the computer's. Called on many threads at once.
using UserOf = std::function<std::wstring(DWORD process)>;

// Whom a line that a client process can cause at will is counted for (common/repeated_lines.h): its user, and that
// process apart from the user's others.
inline RefusalKey RefusalKeyOf(DWORD process, const std::wstring& user) {
    return RefusalKey::OfUser(user, process);
}

}  // namespace ostrivan::standins

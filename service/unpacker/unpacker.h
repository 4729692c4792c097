// Runs the outside unpacking program, for the version client and the firmware update.
#pragma once

#include <string>

#include "common/log.h"

namespace ostrivan {

// "Unzip.exe" in the folder of the calling library.
std::wstring UnpackerPath();

// The arguments that unpack `archive` into `folder`, replacing what is there.
std::wstring UnpackArguments(const std::wstring& archive, const std::wstring& folder);

// Checks that the program is the genuine one, runs it under the service's own account and waits, without an overall
// limit, in steps that `waitFactor` scales. True when it ended with exit code 0. Failures are logged as from `site`.
bool RunUnpacker(const LogSite& site, const std::wstring& program, const std::wstring& arguments, int waitFactor);

}  // namespace ostrivan

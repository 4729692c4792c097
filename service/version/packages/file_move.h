#pragma once

#include <string>

#include "common/log.h"

namespace ostrivan {

enum class MoveResult { kMoved, kTargetStays, kFailed };

// Whether a file on another volume is copied and then deleted, which an interruption can leave half done.
enum class OtherVolume { kRefuse, kCopy };

// Moves a file, replacing the target in the same step, so that on one volume an interruption never leaves neither.
// kTargetStays is logged as from `site`; after kFailed the thread's last error says why.
MoveResult MoveOver(const LogSite& site, const std::wstring& source, const std::wstring& target,
                    OtherVolume otherVolume = OtherVolume::kRefuse);

// Logs, as from `site`, when the file stays.
bool RemoveFileOrLog(const LogSite& site, const std::wstring& path);

}  // namespace ostrivan

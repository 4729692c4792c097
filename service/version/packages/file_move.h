#pragma once

#include <string>

#include "common/log.h"

namespace ostrivan {

enum class MoveResult { kMoved, kTargetStays, kFailed };

// Renames a file, replacing the target in the same step, so that an interruption never leaves neither. A file is never
// copied from another volume. kTargetStays is logged as from `site`; after kFailed the thread's last error says why.
MoveResult MoveOver(const LogSite& site, const std::wstring& source, const std::wstring& target);

// Logs, as from `site`, when the file stays.
bool RemoveFileOrLog(const LogSite& site, const std::wstring& path);

}  // namespace ostrivan

// Whom the calling thread's log lines count against (interfaces/log/logger.h), bound in Logger.dll, so that it holds
// for every library's lines on that thread. It is one half of a thread's binding: BindRequest and CarryBinding
// (common/request_context.h) set it with the request that the thread works for, and nothing else does.
#pragma once

#include "interfaces/log/logger.h"

namespace ostrivan {

// The asker that the calling thread is bound to; no one where none.
LogAsker BoundLogAsker();

// While it lives, the calling thread's lines count against that asker (never LogAsker::Kind::kThread); then against
// the one before.
class BindLogAsker {
public:
    explicit BindLogAsker(const LogAsker& asker);
    BindLogAsker(const BindLogAsker&) = delete;
    BindLogAsker& operator=(const BindLogAsker&) = delete;
    ~BindLogAsker();

private:
    LogAsker before_;
};

}  // namespace ostrivan

// Pipe transfers that give up, so that no peer can hold a thread.
#pragma once

#include <optional>
#include <string>

#include "common/handle.h"
#include "common/pipe_server.h"
#include "interfaces/outside/service_pipe.h"

namespace ostrivan::standins {

// For pipes opened for overlapped use. Each operation also ends when `stop` is set, and each transfer after `limitMs`
// (real time, whatever the simulated clock does: the peers are real processes). One thread at a time.
class PipeIo {
public:
    static constexpr DWORD kPeerLimitMs = 10'000;

    explicit PipeIo(const Event& stop, DWORD limitMs = kPeerLimitMs) : wait_(stop), limitMs_(limitMs) {}

    bool AwaitClient(HANDLE pipe);
    // One message. Of one that is longer than `limit`, only somewhat more than that is kept.
    std::optional<std::string> Read(HANDLE pipe, size_t limit);
    bool Write(HANDLE pipe, const std::string& message);

private:
    PipeWait wait_;
    const DWORD limitMs_;
};

}  // namespace ostrivan::standins

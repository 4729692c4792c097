// Pipe transfers that give up, so that no peer can hold a thread.
#pragma once

#include <optional>
#include <string>

#include "common/handle.h"
#include "common/pipe_server.h"
#include "interfaces/outside/service_pipe.h"

namespace ostrivan::standins {

// For pipes opened for overlapped use. Each operation also ends when `stop` is set, and each transfer after `limitMs`
// (real time, whatever the simulated clock does: the peers are real processes). A read's limit runs for each piece,
// so a reader gives up only on a peer that sends nothing. A write is one message, and Windows tells its writer nothing
// of how much of it the reader has taken until all has been: so a long one has a millisecond more for each
// kBytesPerExtraMs, the pace that the interface asks of the service for the same message
// (napi_modules/vostrel/message_server.cpp). A slow reader is then never cut off before its own limit would have
// dropped the message. One thread at a time.
class PipeIo {
public:
    static constexpr DWORD kPeerLimitMs = 10'000;
    static constexpr size_t kBytesPerExtraMs = 4096;

    // How long a write of that many bytes may take with that limit.
    static DWORD WriteLimitMs(DWORD limitMs, size_t size) {
        return limitMs + static_cast<DWORD>(size / kBytesPerExtraMs);
    }

    explicit PipeIo(const Event& stop, DWORD limitMs = kPeerLimitMs) : wait_(stop), limitMs_(limitMs) {}

    bool AwaitClient(HANDLE pipe);
    // One message, in a buffer of the size that it has. Of one that is longer than `limit`, only `limit` and one byte
    // more are kept.
    std::optional<std::string> Read(HANDLE pipe, size_t limit);
    bool Write(HANDLE pipe, const std::string& message);

private:
    // The Windows error of one read of at most `size` bytes; ERROR_MORE_DATA where the message goes on.
    DWORD ReadPiece(HANDLE pipe, char* into, size_t size, DWORD& count);

    PipeWait wait_;
    const DWORD limitMs_;
};

}  // namespace ostrivan::standins

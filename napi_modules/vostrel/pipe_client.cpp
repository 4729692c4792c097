// One request and its reply over a named pipe. Neither the write nor the read has a time limit; the wait for a free
// instance has one. A request for the service goes only to an instance that the service itself serves, since it may
// carry a password.
#include "common/json.h"
#include "interfaces/outside/service_pipe.h"
#include "napi_modules/vostrel/trovane_e.h"
#include "napi_modules/vostrel/ui_log.h"

namespace ostrivan {
namespace {

constexpr DWORD kBusyLimitMilliseconds = 1000;
// However often an instance frees and is taken by another before this client gets it, it gives up after this long. A
// wait in which no instance frees at all ends the call at once.
constexpr ULONGLONG kBusyPatienceMilliseconds = 10'000;
// What a client needs, and no more: GENERIC_WRITE would also ask for the right to make an instance, which the service's
// pipe grants to no user.
constexpr DWORD kClientAccess = FILE_GENERIC_READ | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES;
// Connections that land on an instance of another process's, closed unused, before the call gives up. The service's own
// instances are free again at once, and the next connection may land on one.
constexpr int kForeignTries = 16;

bool WriteRequest(HANDLE pipe, std::string_view rest) {
    while (!rest.empty()) {
        DWORD written = 0;
        if (!WriteFile(pipe, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr)) return false;
        rest.remove_prefix(written);
    }
    return true;
}

}  // namespace

std::string TrovaneE::SendToService(const Command& command, const Request& request) {
    std::string reply;
    if (_SendDataToServer(kServicePipeName, WriteJson(request.body), reply)) return reply.empty() ? "SUCCESS" : reply;
    UI_LOG_AS(std::string("_") + command.name, kUiError, request.failureMessage);
    return "ERROR_CONNECT_SERVICE_FAILED";
}

bool TrovaneE::_SendDataToServer(const std::string& serverName, const std::string& request, std::string& reply) {
    const Handle pipe = ConnectToServer(serverName);
    if (!pipe) return false;

    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr)) {
        UI_LOG(kUiError, "SetNamedPipeHandleState Failed, error:" << GetLastError());
        return false;
    }
    if (!WriteRequest(pipe.get(), request)) {
        UI_LOG(kUiError, "WriteFile Failed error:" << GetLastError());
        return false;
    }

    char buffer[kLongestServiceReply];
    DWORD size = 0;
    if (!ReadFile(pipe.get(), buffer, sizeof buffer, &size, nullptr) && GetLastError() != ERROR_MORE_DATA) {
        UI_LOG(kUiError, "ReadFile Failed error:" << GetLastError());
        reply.clear();
        return false;
    }
    reply.assign(buffer, size);
    return true;
}

Handle TrovaneE::ConnectToServer(const std::string& serverName) {
    // A service that runs, but whose pipe is missing, is of no use any more and is ended. A busy pipe is no sign of a
    // hung service, since any local program can keep it busy for a while; and the state of any other pipe says nothing
    // about the service.
    const auto giveUp = [&](const char* text) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND && serverName == kServicePipeName && _CheckIsServiceRunning(nullptr)) {
            KillService();
        }
        UI_LOG_AS("_SendDataToServer", kUiError, text << error);
        SetLastError(error);
        return Handle();
    };

    const std::string path = kPipePrefix + serverName;
    const ULONGLONG end = GetTickCount64() + kBusyPatienceMilliseconds;
    for (int foreign = 0;;) {
        Handle pipe(CreateFileA(path.c_str(), kClientAccess, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (pipe && serverName != kServicePipeName) return pipe;
        if (pipe) {
            ULONG server = 0;
            const std::string impostor = WhyNotTheService(pipe.get(), PipePeer::kServer, server);
            if (impostor.empty()) return pipe;
            if (++foreign < kForeignTries) continue;
            UI_LOG_AS("_SendDataToServer", kUiError, "Sent nothing to " << path << ", as " << impostor);
            SetLastError(ERROR_ACCESS_DENIED);
            return {};
        }
        if (GetLastError() != ERROR_PIPE_BUSY) return giveUp("Failed to createfile error:");
        if (GetTickCount64() > end) {
            SetLastError(ERROR_SEM_TIMEOUT);
            return giveUp("WaitNamedPipe Failed, error:");
        }
        if (!WaitNamedPipeA(path.c_str(), kBusyLimitMilliseconds)) return giveUp("WaitNamedPipe Failed, error:");
    }
}

}  // namespace ostrivan

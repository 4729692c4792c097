// One request and its reply over a named pipe. Neither the write nor the read has a time limit.
#include "common/json.h"
#include "interfaces/outside/service_pipe.h"
#include "napi_modules/vostrel/trovane_e.h"
#include "napi_modules/vostrel/ui_log.h"

namespace ostrivan {
namespace {

constexpr DWORD kBusyLimitMilliseconds = 1000;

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
    // A service that runs, but whose pipe is missing or stuck, is of no use any more and is ended. The state of any
    // other pipe says nothing about the service.
    const auto giveUp = [&](const char* text, DWORD errorOfHungService) {
        const DWORD error = GetLastError();
        if (error == errorOfHungService && serverName == kServicePipeName && _CheckIsServiceRunning(nullptr)) {
            KillService();
        }
        UI_LOG_AS("_SendDataToServer", kUiError, text << error);
        SetLastError(error);
        return Handle();
    };

    const std::string path = kPipePrefix + serverName;
    for (;;) {
        Handle pipe(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (pipe) return pipe;
        if (GetLastError() != ERROR_PIPE_BUSY) return giveUp("Failed to createfile error:", ERROR_FILE_NOT_FOUND);
        if (!WaitNamedPipeA(path.c_str(), kBusyLimitMilliseconds)) {
            return giveUp("WaitNamedPipe Failed, error:", ERROR_SEM_TIMEOUT);
        }
    }
}

}  // namespace ostrivan

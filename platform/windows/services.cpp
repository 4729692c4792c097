#include "platform/services.h"

#include <vector>

namespace ostrivan::platform {
namespace {

class WindowsServices final : public IServices {
public:
    SC_HANDLE OpenManager(DWORD access) override { return OpenSCManagerW(nullptr, nullptr, access); }

    SC_HANDLE Open(SC_HANDLE manager, const wchar_t* name, DWORD access) override {
        return OpenServiceW(manager, name, access);
    }

    void Close(SC_HANDLE managerOrService) override { CloseServiceHandle(managerOrService); }

    std::optional<SERVICE_STATUS_PROCESS> QueryStatus(SC_HANDLE service) override {
        SERVICE_STATUS_PROCESS status{};
        DWORD needed = 0;
        if (!QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                                  &needed)) {
            return std::nullopt;
        }
        return status;
    }

    std::optional<DWORD> QueryStartType(SC_HANDLE service) override {
        DWORD size = 0;
        if (!QueryServiceConfigW(service, nullptr, 0, &size) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return std::nullopt;
        }
        // The record is followed by the texts that it points to.
        std::vector<QUERY_SERVICE_CONFIGW> room(size / sizeof(QUERY_SERVICE_CONFIGW) + 1);
        if (!QueryServiceConfigW(service, room.data(), size, &size)) return std::nullopt;
        return room.front().dwStartType;
    }

    bool Start(SC_HANDLE service) override { return StartServiceW(service, 0, nullptr); }
};

constinit WindowsServices windowsServices;

}  // namespace

IServices* GetPlatformServices() {
    return &windowsServices;
}

}  // namespace ostrivan::platform

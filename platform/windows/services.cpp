#include "platform/services.h"

#include <sddl.h>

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
        const auto config = QueryConfig(service);
        if (!config) return std::nullopt;
        return config->front().dwStartType;
    }

    bool Start(SC_HANDLE service) override { return StartServiceW(service, 0, nullptr); }

    // The manager names the account; no name, or "LocalSystem", is the system's own.
    std::optional<std::wstring> QueryAccount(SC_HANDLE service) override {
        const auto config = QueryConfig(service);
        if (!config) return std::nullopt;
        std::wstring name = config->front().lpServiceStartName ? config->front().lpServiceStartName : L"";
        if (name.empty() || _wcsicmp(name.c_str(), L"LocalSystem") == 0) return L"S-1-5-18";
        if (name.starts_with(L".\\")) name.erase(0, 2);  // an account of this computer
        DWORD sidSize = 0;
        DWORD domainSize = 0;
        SID_NAME_USE use{};
        LookupAccountNameW(nullptr, name.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
        std::vector<BYTE> sid(sidSize);
        std::vector<wchar_t> domain(domainSize + 1);
        wchar_t* text = nullptr;
        if (sidSize == 0 ||
            !LookupAccountNameW(nullptr, name.c_str(), sid.data(), &sidSize, domain.data(), &domainSize, &use) ||
            !ConvertSidToStringSidW(sid.data(), &text))
            return std::nullopt;
        std::wstring account = text;
        LocalFree(text);
        return account;
    }

private:
    // The record, followed by the texts that it points to.
    static std::optional<std::vector<QUERY_SERVICE_CONFIGW>> QueryConfig(SC_HANDLE service) {
        DWORD size = 0;
        if (!QueryServiceConfigW(service, nullptr, 0, &size) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return std::nullopt;
        }
        std::vector<QUERY_SERVICE_CONFIGW> room(size / sizeof(QUERY_SERVICE_CONFIGW) + 1);
        if (!QueryServiceConfigW(service, room.data(), size, &size)) return std::nullopt;
        return room;
    }
};

constinit WindowsServices windowsServices;

}  // namespace

IServices* GetPlatformServices() {
    return &windowsServices;
}

}  // namespace ostrivan::platform

// The service control manager of this computer.
//
// Handles go into a `ServiceHandle`. A failure gives null, false or nothing, and the thread's last error says why. Any
// thread may call.
#pragma once

#include <windows.h>

#include <winsvc.h>

#include <optional>
#include <string>

#include "common/handle.h"

namespace ostrivan::platform {

struct IServices {
    virtual SC_HANDLE OpenManager(DWORD access) = 0;
    virtual SC_HANDLE Open(SC_HANDLE manager, const wchar_t* name, DWORD access) = 0;
    virtual void Close(SC_HANDLE managerOrService) = 0;

    virtual std::optional<SERVICE_STATUS_PROCESS> QueryStatus(SC_HANDLE service) = 0;
    // SERVICE_AUTO_START, SERVICE_DISABLED and so on.
    virtual std::optional<DWORD> QueryStartType(SC_HANDLE service) = 0;

    // Without arguments. The service may still be starting when this returns.
    virtual bool Start(SC_HANDLE service) = 0;

    // The account that the service runs as, as a SID's text: "S-1-5-18" for LocalSystem. Needs SERVICE_QUERY_CONFIG.
    virtual std::optional<std::wstring> QueryAccount(SC_HANDLE service) = 0;

protected:
    ~IServices() = default;
};

extern "C" IServices* GetPlatformServices();

inline IServices& Services() {
    return *GetPlatformServices();
}

inline void CloseManagerOrService(SC_HANDLE handle) {
    Services().Close(handle);
}

using ServiceHandle = UniqueHandle<SC_HANDLE, CloseManagerOrService>;

}  // namespace ostrivan::platform

// The simulated computer's service manager. As made, it knows Windows' own "defragsvc" and "vds", both stopped.
//
//     computer.Component<sim::Services>().Install(L"Name", {.statuses = {{SERVICE_STOP_PENDING}, {SERVICE_STOPPED}}});
//
// In a description, with the members of the records below and Windows' numbers:
//
//     "services": {"elevated": true, "installed": {"Name": {"statuses": [{"state": 3, "waitHint": 5000}]}}}
//
// A status's "processId" is a number, or "parent" for the process that started this one, as when a service host starts
// the program under test; a service's "account" is a SID's text.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services.h"
#include "sim/computer.h"

namespace ostrivan::sim {

class Services final : public platform::IServices {
public:
    struct Status {
        DWORD state = SERVICE_STOPPED;
        DWORD checkPoint = 0;
        DWORD waitHint = 0;
        DWORD error = ERROR_SUCCESS;  // anything else fails the query
        DWORD processId = 0;          // the service's process, while it has one
    };

    struct Service {
        // Each query takes the next one, and the last one stays. A start replaces them with `afterStart`.
        std::deque<Status> statuses{Status{SERVICE_STOPPED}};
        std::deque<Status> afterStart{Status{SERVICE_RUNNING}};
        DWORD startType = SERVICE_DEMAND_START;
        DWORD startTypeError = ERROR_SUCCESS;
        DWORD startError = ERROR_SUCCESS;
        std::wstring account;  // as a SID's text; empty for the user whom this process runs as
    };

    explicit Services(Computer& computer);

    // Without elevation the caller may look, but is denied any further right. Set it before the product looks.
    bool elevated = true;

    // Replaces a service of the same name. Names ignore case.
    void Install(const std::wstring& name, Service service);
    void Uninstall(const std::wstring& name);

    // The service's name, in lower case, for every attempt to start one.
    std::vector<std::wstring> Starts() const;

    SC_HANDLE OpenManager(DWORD access) override;
    SC_HANDLE Open(SC_HANDLE manager, const wchar_t* name, DWORD access) override;
    void Close(SC_HANDLE managerOrService) override;
    std::optional<SERVICE_STATUS_PROCESS> QueryStatus(SC_HANDLE service) override;
    std::optional<DWORD> QueryStartType(SC_HANDLE service) override;
    bool Start(SC_HANDLE service) override;
    std::optional<std::wstring> QueryAccount(SC_HANDLE service) override;

private:
    struct Opened {
        std::wstring name;  // empty for the manager
        DWORD access;
    };

    SC_HANDLE Issue(Opened opened, DWORD everybodysRights);
    // Needs the lock.
    Service* Find(SC_HANDLE service, DWORD neededAccess);

    Computer& computer_;
    mutable std::mutex mutex_;
    std::map<std::wstring, Service> services_;
    std::vector<std::wstring> starts_;
};

}  // namespace ostrivan::sim

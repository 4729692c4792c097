#include "sim/services.h"

#include <tlhelp32.h>

#include "common/access_list.h"
#include "common/handle.h"
#include "common/text.h"
#include "sim/description.h"

namespace ostrivan::sim {
namespace {

// The empty result of a failed call: null, false or nothing.
template <class Result>
Result Fail(DWORD error) {
    SetLastError(error);
    return {};
}

DWORD ParentProcess() {
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{.dwSize = sizeof entry};
    for (BOOL more = snapshot && Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId()) return entry.th32ParentProcessID;
    }
    return 0;
}

DWORD ReadProcessId(const Json::Value& value) {
    return value.isString() && value.asString() == "parent" ? ParentProcess() : value.asUInt();
}

std::deque<Services::Status> ReadStatuses(const Json::Value& list) {
    std::deque<Services::Status> statuses;
    for (const Json::Value& status : list) {
        statuses.push_back({status["state"].asUInt(), status["checkPoint"].asUInt(), status["waitHint"].asUInt(),
                            status["error"].asUInt(), ReadProcessId(status["processId"])});
    }
    return statuses;
}

Services::Service ReadService(const Json::Value& description) {
    Services::Service service{.startTypeError = description["startTypeError"].asUInt(),
                              .startError = description["startError"].asUInt()};
    if (!description["statuses"].empty()) service.statuses = ReadStatuses(description["statuses"]);
    if (!description["afterStart"].empty()) service.afterStart = ReadStatuses(description["afterStart"]);
    if (description.isMember("startType")) service.startType = description["startType"].asUInt();
    service.account = Utf8ToWide(description["account"].asString());
    return service;
}

void ReadServices(Computer& computer, const Json::Value& description) {
    auto& services = computer.Component<Services>();
    services.elevated = description.get("elevated", true).asBool();
    for (const std::string& name : description["installed"].getMemberNames()) {
        services.Install(Utf8ToWide(name), ReadService(description["installed"][name]));
    }
}

const Section kServicesSection{"services", ReadServices};

}  // namespace

Services::Services(Computer& computer) : computer_(computer) {
    Install(L"defragsvc", {});
    Install(L"vds", {});
}

void Services::Install(const std::wstring& name, Service service) {
    const std::lock_guard lock(mutex_);
    services_[ToLower(name)] = std::move(service);
}

void Services::Uninstall(const std::wstring& name) {
    const std::lock_guard lock(mutex_);
    services_.erase(ToLower(name));
}

std::vector<std::wstring> Services::Starts() const {
    const std::lock_guard lock(mutex_);
    return starts_;
}

SC_HANDLE Services::OpenManager(DWORD access) {
    return Issue({.access = access}, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE);
}

SC_HANDLE Services::Open(SC_HANDLE manager, const wchar_t* name, DWORD access) {
    const std::lock_guard lock(mutex_);
    if (!manager) return Fail<SC_HANDLE>(ERROR_INVALID_HANDLE);
    if (!services_.contains(ToLower(name))) return Fail<SC_HANDLE>(ERROR_SERVICE_DOES_NOT_EXIST);
    return Issue({ToLower(name), access}, SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG);
}

void Services::Close(SC_HANDLE managerOrService) {
    delete reinterpret_cast<Opened*>(managerOrService);
    computer_.HandleClosed();
}

std::optional<SERVICE_STATUS_PROCESS> Services::QueryStatus(SC_HANDLE service) {
    const std::lock_guard lock(mutex_);
    Service* found = Find(service, SERVICE_QUERY_STATUS);
    if (!found) return std::nullopt;
    const Status status = found->statuses.front();
    if (found->statuses.size() > 1) found->statuses.pop_front();
    if (status.error) return Fail<std::optional<SERVICE_STATUS_PROCESS>>(status.error);
    return SERVICE_STATUS_PROCESS{.dwServiceType = SERVICE_WIN32_OWN_PROCESS,
                                  .dwCurrentState = status.state,
                                  .dwCheckPoint = status.checkPoint,
                                  .dwWaitHint = status.waitHint,
                                  .dwProcessId = status.processId};
}

std::optional<std::wstring> Services::QueryAccount(SC_HANDLE service) {
    const std::lock_guard lock(mutex_);
    const Service* found = Find(service, SERVICE_QUERY_CONFIG);
    if (!found) return std::nullopt;
    return found->account.empty() ? CurrentUserSid() : found->account;
}

std::optional<DWORD> Services::QueryStartType(SC_HANDLE service) {
    const std::lock_guard lock(mutex_);
    const Service* found = Find(service, SERVICE_QUERY_CONFIG);
    if (!found) return std::nullopt;
    if (found->startTypeError) return Fail<std::optional<DWORD>>(found->startTypeError);
    return found->startType;
}

bool Services::Start(SC_HANDLE service) {
    const std::lock_guard lock(mutex_);
    Service* found = Find(service, SERVICE_START);
    if (!found) return false;
    starts_.push_back(reinterpret_cast<Opened*>(service)->name);
    if (found->startError) return Fail<bool>(found->startError);
    if (found->startType == SERVICE_DISABLED) return Fail<bool>(ERROR_SERVICE_DISABLED);
    if (found->statuses.front().state != SERVICE_STOPPED) return Fail<bool>(ERROR_SERVICE_ALREADY_RUNNING);
    found->statuses = found->afterStart;
    return true;
}

SC_HANDLE Services::Issue(Opened opened, DWORD everybodysRights) {
    if (!elevated && (opened.access & ~everybodysRights)) return Fail<SC_HANDLE>(ERROR_ACCESS_DENIED);
    computer_.HandleOpened();
    return reinterpret_cast<SC_HANDLE>(new Opened(std::move(opened)));
}

Services::Service* Services::Find(SC_HANDLE service, DWORD neededAccess) {
    const auto* opened = reinterpret_cast<Opened*>(service);
    const auto found = opened ? services_.find(opened->name) : services_.end();
    if (found == services_.end()) return Fail<Service*>(ERROR_INVALID_HANDLE);
    if (!(opened->access & neededAccess)) return Fail<Service*>(ERROR_ACCESS_DENIED);
    return &found->second;
}

extern "C" platform::IServices* GetPlatformServices() {
    return &Computer::Current().Component<Services>();
}

}  // namespace ostrivan::sim

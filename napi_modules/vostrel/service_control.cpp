// Starting, checking and ending the service from outside, without its pipe.
#include <algorithm>

#include "common/access_list.h"
#include "common/text.h"
#include "interfaces/outside/service_pipe.h"
#include "napi_modules/vostrel/trovane_e.h"
#include "napi_modules/vostrel/ui_log.h"
#include "platform/clock.h"
#include "platform/scheduled_tasks.h"
#include "platform/services.h"
#include "platform/shell.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;
using platform::Clock;
using platform::Milliseconds;
using platform::Services;

constexpr wchar_t kTaskName[] = L"VelmoraOstrivan";
constexpr char kStarter[] = "_StartSVCService";

constexpr int kPollsPerWaitHint = 10;
constexpr Milliseconds kShortestPoll = 1s;
constexpr Milliseconds kLongestPoll = 10s;
constexpr Milliseconds kPauseAfterStart = 2s;

// The service, opened with all rights, which takes an elevated caller.
class OpenedService {
public:
    // Opens it and reads its status. A failure is logged in the name of `member`.
    bool Open(const char* member, const char* managerFailure) {
        const auto fail = [&](const char* text) {
            UI_LOG_AS(member, kUiError, text << GetLastError());
            return false;
        };
        manager_.reset(Services().OpenManager(SC_MANAGER_ALL_ACCESS));
        if (!manager_) return fail(managerFailure);
        service_.reset(Services().Open(manager_.get(), kServiceName, SERVICE_ALL_ACCESS));
        if (!service_) return fail("OpenService failed, err:");
        return Query() || fail("QueryServiceStatusEx failed, err:");
    }

    // After a failure the last status stays in force.
    bool Query() {
        const auto status = Services().QueryStatus(service_.get());
        if (status) status_ = *status;
        return status.has_value();
    }

    // Waits for as long as the service is in a pending state and makes progress within its wait hint. False when a
    // query failed.
    bool AwaitEndOf(DWORD pendingState) {
        Milliseconds lastProgress = Clock().Ticks();
        DWORD checkPoint = status_.dwCheckPoint;
        while (State() == pendingState) {
            Clock().Sleep(std::clamp(WaitHint() / kPollsPerWaitHint, kShortestPoll, kLongestPoll));
            if (!Query()) return false;
            if (status_.dwCheckPoint > checkPoint) {
                lastProgress = Clock().Ticks();
                checkPoint = status_.dwCheckPoint;
            } else if (Clock().Ticks() - lastProgress > WaitHint()) {
                break;
            }
        }
        return true;
    }

    bool Start() { return Services().Start(service_.get()); }
    DWORD State() const { return status_.dwCurrentState; }

private:
    Milliseconds WaitHint() const { return Milliseconds(status_.dwWaitHint); }

    platform::ServiceHandle manager_;
    platform::ServiceHandle service_;
    SERVICE_STATUS_PROCESS status_{};
};

const char* StartStopped(OpenedService& service) {
    if (!service.Start()) {
        UI_LOG_AS(kStarter, kUiError, "StartService failed, err:" << GetLastError());
        return "START_SERVICE_FAILED";
    }
    if (!service.Query()) {
        UI_LOG_AS(kStarter, kUiError, "QueryServiceStatusEx failed, err:" << GetLastError());
        return "START_SERVICE_FAILED";
    }
    if (!service.AwaitEndOf(SERVICE_START_PENDING)) {
        UI_LOG_AS(kStarter, kUiError, "QueryServiceStatusEx failed, err:" << GetLastError());
    }
    if (service.State() != SERVICE_RUNNING) return "OSTRIVAN_SERVICE_NOT_STARTED";
    Clock().Sleep(kPauseAfterStart);
    return "OSTRIVAN_SERVICE_STARTED_RUNNING";
}

const char* StartUnlessRunning() {
    OpenedService service;
    if (!service.Open(kStarter, "OpenSCManager failed ()\n")) return "CHECK_SERVICE_FAILED";
    if (service.State() == SERVICE_START_PENDING) return "OSTRIVAN_SERVICE_START_PENDING";
    if (service.State() != SERVICE_STOPPED && service.State() != SERVICE_STOP_PENDING) {
        return "OSTRIVAN_SERVICE_ALREADY_RUNNING";
    }

    if (!service.AwaitEndOf(SERVICE_STOP_PENDING)) {
        UI_LOG_AS(kStarter, kUiError, "QueryServiceStatusEx failed , err:" << GetLastError());
        return "CHECK_SERVICE_FAILED";
    }
    if (service.State() == SERVICE_STOP_PENDING) {
        UI_LOG_AS(kStarter, kUiError, "Timeout waiting for service to stop.");
        return "CHECK_SERVICE_TIMEOUT";
    }
    return StartStopped(service);
}

struct StateWording {
    const char* logged;
    const char* delivered;
};

StateWording WordingOf(DWORD state) {
    switch (state) {
        case SERVICE_RUNNING: return {"State : OstSVC Running", "CHECK_SERVICE_STATE_ALREADY_RUNNING"};
        case SERVICE_START_PENDING: return {"State : OstSVC Start Pending", "CHECK_SERVICE_STATE_PENDING"};
        default: return {"State : OstSVC Not Running", "CHECK_SERVICE_STATE_NOT_RUNNING"};
    }
}

// Who the service manager says the service is. Asked with the least rights, which every user has.
struct ServiceIdentity {
    DWORD process = 0;  // none while the service does not run
    std::wstring account;
};

ServiceIdentity IdentifyService() {
    const platform::ServiceHandle manager(Services().OpenManager(SC_MANAGER_CONNECT));
    const platform::ServiceHandle service(
        manager ? Services().Open(manager.get(), kServiceName, SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG) : nullptr);
    if (!service) return {};
    const auto status = Services().QueryStatus(service.get());
    const auto account = Services().QueryAccount(service.get());
    if (!status || !account) return {};
    return {status->dwProcessId, *account};
}

}  // namespace

// The process at the other end is the kernel's word, and who the service is the service manager's; a name that any
// local program may serve an instance of, or connect to, proves nothing. A process whose token this user may not open
// (the service's, to a user without elevation) is judged by its id alone.
std::string TrovaneE::WhyNotTheService(HANDLE pipe, PipePeer peer, ULONG& process) {
    const bool isServer = peer == PipePeer::kServer;
    const char* const role = isServer ? "server" : "client";
    process = 0;
    if (!(isServer ? GetNamedPipeServerProcessId(pipe, &process) : GetNamedPipeClientProcessId(pipe, &process)))
        return Format("its %s is unknown, error:%lu", role, GetLastError());
    const ServiceIdentity service = IdentifyService();
    if (service.process == 0 || process != service.process)
        return Format("its %s is process %lu, the service's is %lu", role, process, service.process);
    const std::wstring user = ProcessUserSid(process);
    if (!user.empty() && user != service.account) {
        return Format("its %s, process %lu, runs as %s, the service as %s", role, process, WideToUtf8(user).c_str(),
                      WideToUtf8(service.account).c_str());
    }
    return {};
}

void TrovaneE::_StartSVCService(const TsfnContext& context) {
    context.Deliver(StartUnlessRunning());
}

bool TrovaneE::_CheckIsServiceRunning(const TsfnContext* context) {
    OpenedService service;
    if (!service.Open(__func__, "OpenSCManager failed, err:")) {
        if (context) context->Deliver("CHECK_SERVICE_STATE_FAILED");
        return false;
    }
    if (context) {
        const StateWording wording = WordingOf(service.State());
        UI_LOG(kUiInfo, wording.logged);
        context->Deliver(wording.delivered);
    }
    return service.State() == SERVICE_RUNNING;
}

// Neither waits for the command nor learns how it went.
void TrovaneE::KillService() {
    SHELLEXECUTEINFOW launch{
        .cbSize = sizeof launch,
        .fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC,  // the calling thread may end right afterwards
        .lpVerb = L"open",
        .lpFile = L"cmd.exe",
        .lpParameters = L"/C taskkill /f /im VelmoraOstrivanSVC.exe",
        .nShow = SW_HIDE,
    };
    platform::Shell().Execute(launch);
}

bool TrovaneE::CheckOstrivanTaskStatus() {
    for (const auto& [name, state] : platform::ScheduledTasks().ListRootFolder()) {
        if (ToLower(name) == ToLower(kTaskName)) {
            return state == platform::TaskState::kReady || state == platform::TaskState::kRunning;
        }
    }
    return false;
}

}  // namespace ostrivan

// The feature object's life, and which command runs what.
#include "features/dashboard/pallux.h"

#include "common/json.h"
#include "common/registry.h"
#include "common/scan_lock.h"
#include "common/settings.h"
#include "features/dashboard/wording.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {
namespace {

bool WaitsForScan(HomeCommand command) {
    using enum HomeCommand;
    return command == kBasicInfo || command == kRefreshedBasicInfo || command == kPanel;
}

}  // namespace

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Pallux>(LOG_SITE, out, kBracketedTight);
}

Pallux::Pallux() : IPallux(features::kDashboard.guid) {
    ScopeExit stopOnException([this] { _StopHealthThread(); });
    std::wstring setting;
    if (LoadBenchmarkManager() && ReadStringData(kProductRegistryKey, settings::kDashHistOn.name, setting) &&
        setting == L"on") {
        _StartHealthThread();
        history_.Init();
    }
    if (!LoadPSSDManager()) LOG_ERROR(L"Failed to load pssd manager");
    stopOnException.Dismiss();
}

bool Pallux::LoadBenchmarkManager() {
    benchLibrary_ = Library(L"Gavrel.dll");
    if (!benchLibrary_) {
        LOG_ERROR(L"Failed to load PB BL, err: " << GetLastError());
        return false;
    }
    const auto create = benchLibrary_.Find<decltype(CreateNew_HOMEPBMgr)>("CreateNew_HOMEPBMgr");
    if (!create) {
        LOG_ERROR(L"Failed to load PB BL entry point");
        return false;
    }
    benchManager_.reset(create());
    return true;
}

bool Pallux::LoadPSSDManager() {
    return pssdManager_.Load(LOG_SITE, {.noObject = L"FAILED to create object"});
}

bool Pallux::ReadStringData(const std::wstring& subKey, const std::wstring& valueName, std::wstring& value) {
    return Guard(LOG_SITE, false, [&] {
        const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, subKey, KEY_READ | KEY_WOW64_32KEY);
        std::optional<RegistryValue> read = key.ReadValue(valueName.c_str());
        if (!read) return false;
        if (read->type != REG_SZ) {
            LOG_ERROR(L"Failed to get value from registry");
            return false;
        }
        value = std::move(read->text);
        return true;
    });
}

int Pallux::ProcessCmd(const char* json) {
    const auto process = [&] {
        JobClaim job = ClaimJob();
        const int result = job ? ProcessHOMECmd(json) : kFailure;
        const bool replies = result == kSuccess && RequestToCompleteJobToVintrel() == kSuccess;
        job.End();
        if (result == kNoReply) return kSuccess;
        if (replies) {
            SendToUi(response_);
            return kSuccess;
        }
        SendToUi(PalluxFeatMsg(HomeReply::kRefused).GetText());
        return kFailure;
    };
    return Guard(LOG_SITE, kFailure, process, {.before = L"std exception"});
}

int Pallux::ProcessHOMECmd(const char* json) {
    const auto process = [&] { return ProcessHOMECmdImp(json); };
    return Guard(LOG_SITE, kFailure, process, kStdException);
}

int Pallux::ProcessHOMECmdImp(const char* json) {
    HOMEPresMsg request;
    if (!json || !request.Parse(json)) {
        LOG_REFUSAL(L"Failed to parse the message");
        return kFailure;
    }
    if (request.command == HomeCommand::kForwardToOptimization) {
        ForwardToOptimization(request.disk);
        return kNoReply;
    }
    if (request.command == HomeCommand::kToggleMonitor) {
        TogglePerfMon(request.perfMonEnable);
        return kNoReply;
    }
    if (request.command == HomeCommand::kSmartInfo) {
        const auto notify = [&] { Notify("updateSmartFile"); };
        Guard(LOG_SITE, notify, kUnexpectedJson);
    }

    std::optional<ScanLock> scanLock;
    if (WaitsForScan(request.command)) scanLock.emplace();
    std::string reply = Answer(request);
    if (reply.empty()) return kFailure;
    response_ = std::move(reply);
    return kSuccess;
}

std::string Pallux::Answer(const HOMEPresMsg& request) {
    using enum HomeCommand;
    switch (request.command) {
        case kBasicInfo:
        case kBasicInfoDuringScan: return _GetBasicDiskInfo(/*refresh=*/false);
        case kRefreshedBasicInfo: return _GetBasicDiskInfo(/*refresh=*/true);
        case kStopMonitor: _StopHealthThread(); return PalluxFeatMsg(HomeReply::kMonitorStopped).GetText();
        case kBenchmarkResult: return _GetPerformanceBenchmarkResult(request.disk);
        case kHealthTemperature: return _GetHealthTemperature(request.disk);
        case kSmartInfo: return _GetSMARTDiskInfo(request.disk);
        case kLiveTemperature: return _GetLiveTemperature(request.disk, request.liveType);
        case kLivePerformance: return _GetLivePerformance(request.disk, request.liveType);
        case kPanel: return _PannelData(request.disk, request.mode);
        case kTempHistoryRange: return _GetTempHistoryRange(request.disk);
        case kTempHistory: return _GetTempHistory(request);
        case kPerfHistoryRange: return _GetPerfHistoryRange(request.disk);
        case kPerfHistory: return _GetPerfHistory(request);
        default: return {};
    }
}

void Pallux::Notify(const char* event) {
    Json::Value message;
    message["to"] = kServiceSenderId;
    message["cmd"] = event;
    SendToService(WriteJson(message));
}

void Pallux::ForwardToOptimization(uint8_t disk) {
    constexpr int kDashboardQuery = 16;
    Json::Value message;
    message["to"] = features::kOptimization.guid;
    message["param"]["PO_CMD_TYPE"] = kDashboardQuery;
    message["param"]["PO_DISK_INDEX"] = disk;
    SendToService(WriteJson(message));
}

std::string Pallux::TogglePerfMon(bool enable) {
    const auto toggle = [&] {
        const std::lock_guard lock(monitorLock_);
        if (enable) {
            _StartHealthThread();
            if (!history_.IsOpen()) history_.Init();
        } else {
            _StopHealthThread();
            history_.Close();
        }
        Notify(enable ? "PerfMonStarted" : "PerfMonStopped");
        return PalluxFeatMsg(HomeReply::kMonitorToggled).GetText();
    };
    return Guard(LOG_SITE, {}, toggle, kUnexpectedJsonWhat);
}

}  // namespace ostrivan

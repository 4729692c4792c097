#include "features/data_security/module/ackrel.h"

#include <utility>

#include "common/factory.h"
#include "common/text.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/feature/feature_ids.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

constexpr platform::Milliseconds kPauseAfterStatus{2000};

struct Check {
    int32_t DataSecuritySupport::*rule;
    int (IObrick::*run)(uint8_t diskIndex);
    const wchar_t* name;
};

constexpr Check kChecks[] = {
    {&DataSecuritySupport::class0, &IObrick::CheckClass0Status, L"CheckClass0Status"},
    {&DataSecuritySupport::tcg, &IObrick::CheckTCGLockStatus, L"CheckTCGLockStatus"},
    {&DataSecuritySupport::eDrive, &IObrick::CheckEDriveStatus, L"CheckEDriveStatus"},
};

// Without the model checker, nothing is supported.
DataSecuritySupport RulesFor(const LogSite& site, const IDIComm& disk) {
    const Library library(L"Ivrell.dll");
    auto* create = library.Find<decltype(CreateNew_ModelRule)>("CreateNew_ModelRule");
    const Owned<IIvrell> checker = CallFactory(create);
    if (checker)
        return *checker->GetDSSupportedMap(disk.GetModelName(), disk.GetFirmwareVersion(), disk.GetBufferIdText());

    LOG_AT(site, kLogError, (create ? L"Failed to get MC object" : L"Failed to load MC"));
    return {};
}

}  // namespace

Ackrel::Ackrel() : FeatCommonBaseObj(features::kDataSecurity.guid) {
    manager_ = CreateFrom<decltype(CreateNew_Obrick)>(library_, "CreateNew_Obrick", LOG_SITE,
                                                      L"Failed to load DS BL entry point");
}

int Ackrel::ProcessCmd(const char* json) {
    JobClaim job = ClaimJob();
    const std::optional<AckrelFeatMsg> reply = job ? _ProcessDSCmd(json) : std::nullopt;
    const bool done = reply && RequestToCompleteJobToVintrel() == kSuccess;
    job.End();
    if (!done) {
        SendToUi(AckrelFeatMsg().ToStr());
        return kFailure;
    }
    SendToUi(reply->ToStr());
    return kSuccess;
}

int Ackrel::RequestToCompleteJobToVintrel() {
    const int result = FeatCommonBaseObj::RequestToCompleteJobToVintrel();
    if (result != kSuccess) LOG_REFUSAL(L"Failed to get decision from Vintrel");
    return result;
}

std::optional<AckrelFeatMsg> Ackrel::_ProcessDSCmd(const char* json) {
    const auto process = [&] { return _ProcessDSCmdImp(json); };
    return Guard(LOG_SITE, std::nullopt, process, kUnexpectedJson);
}

std::optional<AckrelFeatMsg> Ackrel::_ProcessDSCmdImp(const char* json) {
    DSPresMsg request;
    if (!request.Parse(TextOrEmpty(json))) {
        LOG_REFUSAL(L"Failed to parse the message");
        return std::nullopt;
    }
    const uint8_t diskIndex = request.disk.diskIndex;

    if (request.command == kSetEDrive) return _SetEDriveAndGetDSStatus(diskIndex, request.disk.eDriveOn);
    if (request.command != kGetStatus) return std::nullopt;
    const std::optional<ReportedValues> values = _GetDSStatus(diskIndex);
    if (!values) return std::nullopt;
    return AckrelFeatMsg{kGetStatus, {.values = *values, .status = AckrelFeatMsg::kAchieved}};
}

// An eDrive that is in use is never switched off: the drive's data depend on it.
std::optional<AckrelFeatMsg> Ackrel::_SetEDriveAndGetDSStatus(uint8_t diskIndex, bool on) {
    const std::optional<DataSecuritySupport> rules = _InitObrick(diskIndex);
    if (!rules) return std::nullopt;
    if (rules->eDrive == kRuleSupported) manager_->CheckEDriveStatus(diskIndex);
    if (manager_->GetSecurityStatus()->eDrive == (on ? data_security::kDisabled : data_security::kReadyToEnable)) {
        manager_->ExecuteEdriveOnOff(diskIndex, on);
    }

    const std::optional<ReportedValues> values = _GetDSStatus(diskIndex);
    if (!values) return std::nullopt;
    const bool achieved = values->eDrive == (on ? ReportedValues::kReadyToEnable : ReportedValues::kNotInUse);
    return AckrelFeatMsg{kSetEDrive,
                         {.values = *values,
                          .status = AckrelFeatMsg::kAchieved,
                          .setEDrive = achieved ? AckrelFeatMsg::kAchieved : AckrelFeatMsg::kNotAchieved}};
}

std::optional<ReportedValues> Ackrel::_GetDSStatus(uint8_t diskIndex) {
    const std::optional<DataSecuritySupport> rules = _InitObrick(diskIndex);
    if (!rules) return std::nullopt;
    for (const Check& check : kChecks) {
        if (*rules.*check.rule == kRuleSupported && (*manager_.*check.run)(diskIndex) != data_security::kDone) {
            LOG_ERROR(L"Failed to get m_ObrickMgr->" << check.name);
        }
    }
    const ReportedValues values = ReportedValues::From(*rules, *manager_->GetSecurityStatus());
    platform::Clock().Sleep(kPauseAfterStatus);
    return values;
}

std::optional<DataSecuritySupport> Ackrel::_InitObrick(uint8_t diskIndex) {
    IDIM* diskInfo = Disks();
    const Owned<IDIComm> disk = NewDiskRecord(diskIndex);
    if (!disk || !manager_) return std::nullopt;

    manager_->SetIsNVMe(diskInfo->GetIntfTypeOfDev(diskIndex) == kIntfTypeNvme);
    manager_->SetCommonObjs(CommonObjs()->GetKivManager(), CommonObjs()->GetDevIndexList());
    return RulesFor(LOG_SITE, *disk);
}

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Ackrel>(LOG_SITE, out, kBracketedTight);
}

}  // namespace ostrivan

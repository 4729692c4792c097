// The performance-optimization feature. Every handler runs on the command thread and replies before it returns, except
// the optimization run, which has a thread of its own.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/thread.h"
#include "features/optimization/module/messages.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/optimization/optimizer.h"
#include "interfaces/outside/caching_control.h"
#include "interfaces/outside/system_info.h"
#include "interfaces/over_provisioning/over_provisioning.h"

namespace ostrivan::optimization {

inline bool IsNtfs(const VolumeRecord& volume) {
    return volume.fileSystem == L"NTFS";
}

class Rudmere : public FeatCommonBaseObj {
public:
    Rudmere();

    int ProcessCmd(const char* json) override;

private:
    // The outside library and its object live for one command. The object is null when either is missing.
    struct CachingLibrary {
        Library library;
        Owned<IBrenvik> object;
    };

    // rudmere.cpp
    int _ProcesPOCmd(const char* json);
    void _PushErrorMessage(const char* json);
    void Reply(const RudmereFeatMsg& reply) { SendToUi(reply.ToStr()); }
    bool HasManagers() const;
    // Points the business object at the disk for the length of the operation. False without a business object.
    bool OnDrive(uint8_t disk, const std::function<bool(ISendral&)>& operation);

    // optimization_run.cpp
    void StartRun(uint8_t disk);
    void _ExecutePO(uint8_t disk);
    Error RunWithTrim(uint8_t disk, std::string& serial);
    Error CheckDrive(uint8_t disk);
    Error OptimizeVolumes(uint8_t disk, const std::vector<VolumeRecord>& volumes);
    bool OptimizeVolume(const std::wstring& letter);
    void ReportProgress(uint8_t disk, int percent);
    bool _IsDynamicDisk(uint32_t physicalDrive) const;

    // run_record.cpp
    static std::optional<std::wstring> _GetPORecordFilePath();
    static std::string _GetCurrentDateTime();
    void _LoadPORecord();
    void _RecordLastPerformedDate(const std::string& serial);
    std::string LastPerformedDate(const std::string& serial);

    // drive_settings.cpp
    RudmereFeatMsg _GetPOStatus(uint8_t disk);
    RudmereFeatMsg _SetOSTrim(bool enable);
    RudmereFeatMsg _EnableLPM(uint8_t disk);
    RudmereFeatMsg _DisableLPM(uint8_t disk);
    Error SwitchLowPower(const LogSite& site, uint8_t disk, bool (ISendral::*operation)(), const wchar_t* verb);
    int32_t _IsSupportedOstCmdForLPM(uint8_t disk);
    LowPowerStatus _IsLPMEnabled(uint8_t disk);

    // caching_control.cpp
    CachingLibrary _LoadTARVOLibrary() const;
    TARVO_INFO _GetTARVOStatus(IBrenvik* caching);
    TARVO_INFO _EnableTARVO(IBrenvik* caching, uint8_t disk);
    TARVO_INFO _DisableTARVO(IBrenvik* caching);
    TARVO_INFO _DisableTARVOForUpdate(IBrenvik* caching);

    // modes.cpp
    RudmereFeatMsg _GetPOModeInfo(uint8_t disk);
    POMODE_INFO _GetPOAttributes(uint8_t disk);
    POMODE_INFO _SetPOMode(const POPresMsg& request);
    void ApplyFullPower(uint8_t disk, Switch change, POMODE_INFO& info);
    void ApplyTrim(Switch change, POMODE_INFO& info);
    void ApplyOverProvisioning(uint8_t disk, Switch change, POMODE_INFO& info);
    void ApplyCaching(uint8_t disk, Switch change, POMODE_INFO& info);

    // reserve_control.cpp
    bool _GetOPStatus(uint8_t disk, uint32_t& percent, int32_t& result);
    int _SetOP(uint8_t disk);
    int _ClearOP(uint8_t disk);
    int AfterAnalysis(uint8_t disk, bool queryShrinkLimits, const std::function<int(IIstrel&, const IDIComm&)>& action);

    std::mutex commandLock_;  // held by the mode commands

    Library businessLibrary_{L"Sendral.dll"};
    Owned<ISendral> business_;
    std::mutex driveLock_;  // for the business object's choice of drive

    std::mutex recordLock_;
    std::map<std::string, std::string> runRecord_;  // the date of the last run, by serial number

    Thread runThread_;  // last, so that it ends before anything that it uses
};

}  // namespace ostrivan::optimization

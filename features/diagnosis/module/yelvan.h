// The diagnosis feature module. Requests come on the feature's command thread; a read scan, an integrity check or a
// self-test runs on the one run thread, and reports through events.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "common/event_gate.h"
#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/thread.h"
#include "features/diagnosis/by_disk.h"
#include "features/diagnosis/module/messages.h"
#include "features/diagnosis/module/test_file.h"
#include "interfaces/disk_info/disk_info_manager.h"

namespace ostrivan {

class Yelvan : public FeatCommonBaseObj {
public:
    Yelvan();
    ~Yelvan();

    int ProcessCmd(const char* json) override;
    int RequestToCompleteJobToVintrel() override;

private:
    using Reply = std::optional<YelvanFeatMsg>;  // nothing for a request that is refused

    enum class Interruption { kNone, kPause, kStop };

    // The segments of a read scan and the units of an integrity check: the blocks that the user interface draws.
    static constexpr uint32_t kBlocks = 1710;

    // yelvan.cpp
    int _ProcessDISCmd(const char* json);
    int _ProcessDISCmdImp(const char* json);
    Reply Dispatch(const DISPresMsg& request);
    Reply Interrupt(Interruption interruption);
    bool PassOn(Interruption interruption);
    void _UpdateProgress(unsigned char value);
    void _UpdateResult(DIS_ExecResult record);
    void SendEvent(const YelvanFeatMsg& event);
    void SelectDisk(IDIS& manager, uint32_t disk) const;
    std::vector<DIS_RESULT> ErrorsOf(RunKind kind, uint32_t disk) const;
    static std::vector<DIS_SELF_TEST_LOG> SelfTestLogOf(IDIS& manager, uint32_t disk);

    // disk_facts.cpp
    Reply _ReqDiskInfo(uint32_t disk);

    // runs.cpp. Each run fills in the event that ends it.
    Reply _StartReadScan(uint32_t disk, bool fresh);
    Reply _StartIntegrityCheck(uint32_t disk);
    Reply _StartSelfTest(uint32_t disk, bool extended);
    Owned<IDIComm> PrepareRun(uint32_t disk);
    Reply StartRun(const LogSite& site, YelvanFeatMsg endEvent, std::function<void(YelvanFeatMsg&)> run);
    void _ReadScanThread(uint32_t disk, YelvanFeatMsg& endEvent);
    void _IntegrityCheckThread(uint32_t disk, const std::wstring& root, YelvanFeatMsg& endEvent);
    void _SelfTestThread(uint32_t disk, bool extended, YelvanFeatMsg& endEvent);
    void RecordFinishedRun(const LogSite& site, uint32_t disk);

    // recovery.cpp
    Reply _RecoverReadScanErr(uint32_t disk);
    Reply _RecoverIntegrityCheckErr(uint32_t disk);

    // history.cpp
    bool UpdateLastRunHistory(uint32_t disk);

    std::string response_;
    EventGate events_;

    Library corvishLibrary_{L"Corvish.dll"};
    // Both or neither. Describing a disk has a manager of its own, because selecting a disk in the other would lead a
    // run that is just beginning to the wrong drive.
    OwnedByDelete<IDIS> diagnosisManager_;
    OwnedByDelete<IDIS> factsManager_;

    std::atomic<RunKind> runKind_ = RunKind::kNone;  // of the current or the last run
    std::atomic<Interruption> interruption_ = Interruption::kNone;
    ByDisk<bool> readScanExecuted_;  // whether there is an error list to show
    ByDisk<bool> integrityCheckExecuted_;

    // While `isRunning_`, these belong to the run thread.
    std::map<uint32_t, uint64_t> scanResumePosition_;
    std::map<uint32_t, TestFile> testFiles_;  // kept for the recovery of their changed units

    std::atomic<bool> isRunning_ = false;
    Thread runThread_;
};

}  // namespace ostrivan

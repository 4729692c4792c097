// The dashboard feature: answers requests about the drives' health, temperature and performance, and while its monitor
// is on, records their history on a thread of its own.
//
// A handler returns the text of its reply; an empty text means that the request is refused.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/portable_manager.h"
#include "common/thread.h"
#include "features/dashboard/hist_db.h"
#include "features/dashboard/perf_mon.h"
#include "features/dashboard/reply.h"
#include "features/dashboard/temperature_history.h"
#include "interfaces/benchmark/benchmark_manager.h"
#include "interfaces/disk_info/disk_info_manager.h"

namespace ostrivan {

class IPallux : public FeatCommonBaseObj {
public:
    static constexpr int kNoReply = 12;

    // kSuccess with the reply in GetResponse, kNoReply when the command has sent what it sends, or kFailure.
    virtual int ProcessHOMECmd(const char* json) = 0;

protected:
    using FeatCommonBaseObj::FeatCommonBaseObj;
};

class Pallux : public IPallux {
public:
    Pallux();
    ~Pallux() { _StopHealthThread(); }

    int ProcessCmd(const char* json) override;
    const char* GetResponse() override { return response_.c_str(); }
    int ProcessHOMECmd(const char* json) override;

private:
    // pallux.cpp
    bool LoadBenchmarkManager();
    bool LoadPSSDManager();
    static bool ReadStringData(const std::wstring& subKey, const std::wstring& valueName, std::wstring& value);
    int ProcessHOMECmdImp(const char* json);
    std::string Answer(const HOMEPresMsg& request);
    void Notify(const char* event);
    void ForwardToOptimization(uint8_t disk);
    std::string TogglePerfMon(bool enable);

    // disk_status.cpp
    std::string _GetBasicDiskInfo(bool refresh);
    BASIC_DEVICE_INFO_LIST DescribeDisk(IDIM& disks, uint8_t disk);
    void AddPortableState(BASIC_DEVICE_INFO_LIST& record);
    std::string _GetHealthTemperature(uint8_t disk);
    std::string _GetSMARTDiskInfo(uint8_t disk);

    // last_runs.cpp
    std::string _GetPerformanceBenchmarkResult(uint8_t disk);
    static bool _ReadPerfBenchLogFile(std::string& text);
    std::string _PannelData(uint8_t disk, uint32_t mode);
    bool GetLastRunTimestamp_PB(uint8_t disk, uint32_t& seconds);
    bool GetLastRunTimestamp_DIS(uint8_t disk, uint64_t& seconds);
    bool _GetOPPercent(uint8_t disk, uint32_t& percent);

    // live_data.cpp
    std::string _GetLiveTemperature(uint8_t disk, uint32_t liveType);
    std::string _GetLivePerformance(uint8_t disk, uint32_t liveType);

    // history_queries.cpp
    std::string _GetTempHistoryRange(uint8_t disk);
    std::string _GetPerfHistoryRange(uint8_t disk);
    std::string GetHistoryRange(HomeReply kind, uint8_t disk, int32_t rowType);
    std::string _GetTempHistory(const HOMEPresMsg& request);
    std::string _GetPerfHistory(const HOMEPresMsg& request);

    // health_thread.cpp
    struct ListedDisk {
        uint8_t index;  // the manager's
        Owned<IDIComm> info;
    };
    using DiskList = std::vector<ListedDisk>;
    using Summarizer = bool (Pallux::*)(const DiskKey&, uint8_t, std::string&);

    void _StartHealthThread();
    void _StopHealthThread();
    void HealthThreadFn();
    bool Pause(std::chrono::milliseconds duration);
    std::optional<DiskList> AwaitDiskList();
    void OpenCountersOf(const DiskList& list);
    void RunCycle(const DiskList& list, uint64_t number);
    Owned<IDIComm> SampleTemperature(uint8_t disk);
    void AddSummary(Json::Value& file, Summarizer summarize, const DiskKey& key, uint8_t disk);

    // minute_rows.cpp
    void InsertTempToDB(const IDIComm& drive, int64_t minute);
    void InsertPerfToDB(const IDIComm& drive, int64_t minute);

    // summaries.cpp
    bool GetTempDetails(const DiskKey& key, uint8_t disk, std::string& text);
    bool GetPerfDetails(const DiskKey& key, uint8_t disk, std::string& text);

    Thread healthThread_;
    std::atomic<bool> running_ = false;
    Event wakeUp_;  // cuts the thread's pause short when it is to stop
    TemperatureHistory temperatures_;
    PerfMon perfMon_;
    HistDB history_;
    std::string response_;
    std::mutex monitorLock_;
    PortableManager pssdManager_;
    Library benchLibrary_;
    Owned<IHOME> benchManager_;  // held, but used by no command
};

}  // namespace ostrivan

// The benchmark feature module. Requests come on the feature's command thread; the manager's callbacks come on its
// threads and become events.
#pragma once

#include <atomic>
#include <mutex>

#include "common/event_gate.h"
#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "features/benchmark/module/messages.h"
#include "interfaces/benchmark/benchmark_manager.h"
#include "interfaces/disk_info/disk_info_manager.h"

namespace ostrivan {

class IQuenlo : public FeatCommonBaseObj {
public:
    // kSuccess, with the reply in GetResponse, for a request that was understood.
    virtual int ProcessPBCmd(const char* json) = 0;

protected:
    using FeatCommonBaseObj::FeatCommonBaseObj;
};

class Quenlo : public IQuenlo {
public:
    Quenlo();
    ~Quenlo();

    int ProcessCmd(const char* json) override;
    const char* GetResponse() override { return response_.c_str(); }
    int RequestToCompleteJobToVintrel() override;
    int ProcessPBCmd(const char* json) override;

private:
    // What decides the settings that are assumed for a logged run that names none.
    struct DiskKind {
        bool isSsd = false;
        bool isNvme = false;
    };

    static constexpr int kLogNotUpdated = 3;

    // quenlo.cpp
    std::string Stop(PBResponse acknowledgement);
    std::string _RequestPerformBM(const PERF_BENCH_DEV_LIST& request);
    void _FillBMInputForDisk(const IDIComm& disk, char volumeLetter, const PERF_BENCH_DEV_LIST& request);

    // disk_description.cpp
    std::string _RequestPBDiskInfo(uint32_t diskIndex);
    static std::string VolumeName(const VolumeRecord& volume);
    static const VolumeRecord* FindVolume(const IDIComm& disk, char letter);

    // run_events.cpp
    void OnBenchmarkProgress(uint8_t percent);
    void OnRemainingTime(int64_t seconds);
    void UpdatePBResult(const BENCHMARK_PROGRESS& results);
    void DescribeCompletedRun();
    void StoreCompletedRun();
    void SendEvent(const QuenloFeatMsg& event);

    // result_log.cpp
    int _ReadPerfBenchLogFile(std::string& text) const;
    int _StorePBResultToLocal(const PERF_BENCH_RESULT_VAL& result);
    bool _UpdateLogFile(const std::string& text, const PERF_BENCH_RESULT_VAL& result);
    static Json::Value _LogEntryFromResult(const PERF_BENCH_RESULT_VAL& result);
    static Json::Value RecordsToKeep(const Json::Value& entry, const std::string& newTime);
    static bool _CheckRecordTime(const std::string& newTime, const std::string& recordTime);
    bool _GetPBResultFromLogFile(const std::string& model, const std::string& serial, PERF_BENCH_RESULT_VAL& result,
                                 DiskKind kind);
    static void _ResultFromLogEntry(PERF_BENCH_RESULT_VAL& result, const Json::Value& entry, DiskKind kind);
    static void _ApplyRecordDefaults(PERF_BENCH_RECORD& record, DiskKind kind);
    static std::string _GetCurrentDateTime();

    PERF_BENCH_RESULT_VAL currentResult_;  // the manager's worker thread alone touches it
    std::string response_;
    BENCHMARK_INPUT benchmarkInput_;  // changes only between runs
    EventGate events_;
    std::atomic<bool> runGoesOn_ = false;  // from a start until the event that ends the run
    KeptRequest runRequest_;               // who started the run
    std::mutex logFileMutex_;              // an open file cannot be replaced

    Library managerModule_{L"Holdane.dll"};
    Owned<IPBM> manager_;
};

}  // namespace ostrivan

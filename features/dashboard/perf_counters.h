// The counters of Windows' "PhysicalDisk" object. Their ids are stored in the history and sent to the user interface.
#pragma once

#include <cstdint>

namespace ostrivan {

enum PerfCounter : int32_t {
    kPercentReadTime = 1,
    kPercentDiskTime = 2,
    kPercentWriteTime = 3,
    kQueueLength = 8,
    kReadQueueLength = 9,
    kWriteQueueLength = 10,
    kReadBytesPerSecond = 16,
    kReadsPerSecond = 17,
    kTransfersPerSecond = 18,
    kWriteBytesPerSecond = 19,
    kWritesPerSecond = 20,
};

struct PerfCounterName {
    int32_t id;
    const wchar_t* name;
};

inline constexpr PerfCounterName PerfCounterNames[] = {
    {kPercentReadTime, L"% Disk Read Time"},
    {kPercentDiskTime, L"% Disk Time"},
    {kPercentWriteTime, L"% Disk Write Time"},
    {4, L"% Idle Time"},
    {5, L"Avg. Disk Bytes/Read"},
    {6, L"Avg. Disk Bytes/Transfer"},
    {7, L"Avg. Disk Bytes/Write"},
    {kQueueLength, L"Avg. Disk Queue Length"},
    {kReadQueueLength, L"Avg. Disk Read Queue Length"},
    {kWriteQueueLength, L"Avg. Disk Write Queue Length"},
    {11, L"Avg. Disk sec/Read"},
    {12, L"Avg. Disk sec/Transfer"},
    {13, L"Avg. Disk sec/Write"},
    {14, L"Current Disk Queue Length"},
    {15, L"Disk Bytes/sec"},
    {kReadBytesPerSecond, L"Disk Read Bytes/sec"},
    {kReadsPerSecond, L"Disk Reads/sec"},
    {kTransfersPerSecond, L"Disk Transfers/sec"},
    {kWriteBytesPerSecond, L"Disk Write Bytes/sec"},
    {kWritesPerSecond, L"Disk Writes/sec"},
    {21, L"Split IO/Sec"},
};

}  // namespace ostrivan

#include "service/disk_info/manager/disk_info_manager.h"

#include <new>

#include "common/guard.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

// Lets a waiting thread have its turn when another claims the same disk over and over.
constexpr platform::Milliseconds kPauseBeforeClaim{50};

template <class Record>
Record* NewCopy(RecordTable<Record>& table, int disk, const LogSite& site, const wchar_t* kind) {
    return Guard(site, nullptr, [&] {
        Record* copy = table.NewCopy(disk);
        if (!copy) LOG_AT(site, kLogError, L"No " << kind << L" detected for disk[" << disk << L"]");
        return copy;
    });
}

}  // namespace

int GetNewDIM(IDIM** out) {
    const auto create = [&] {
        *out = new DiskInfoManager;
        return kSuccess;
    };
    return Guard(LOG_SITE, kFailure, create, kBracketedTight.At(kLogCritical));
}

void DiskInfoManager::SetSources(IKivDevIndexList* devices, IKivManager* storage) {
    const auto sources = sources_.Lock();
    *sources = {devices, storage, sources->scan + 1};
}

int DiskInfoManager::ClaimDisk(uint8_t disk, IDIMOwningDev** claim) {
    if (!claim) return kFailure;
    return Guard(LOG_SITE, kFailure, [&] {
        const IKivDevIndexList* devices = sources_.Copy().devices;
        if (!devices || disk >= devices->Count()) return kFailure;
        platform::Clock().Sleep(kPauseBeforeClaim);
        *claim = &claims_.Claim(disk);
        return kSuccess;
    });
}

// The device list has no say here: a rescan may have shortened it since the claim was made.
int DiskInfoManager::ReleaseDisk(uint8_t disk) {
    return claims_.Release(disk) ? kSuccess : kFailure;
}

int DiskInfoManager::LockAllDev(IDIMOwningAllDev** owner) {
    if (!owner) return kFailure;
    *owner = &claims_.LockAll();
    return kSuccess;
}

int DiskInfoManager::UnlockAllDev() {
    claims_.UnlockAll();
    return kSuccess;
}

int DiskInfoManager::GetDiskCount() {
    const IKivDevIndexList* devices = sources_.Copy().devices;
    if (!devices) {
        LOG_INFO(L"No Dev List");
        return 0;
    }
    const int count = static_cast<int>(devices->Count());
    if (count == 0) LOG_INFO(L"Zero disks detected");
    return count;
}

IDIComm* DiskInfoManager::GetNewDiskInfo_Common(int disk) {
    return NewCopy(common_, disk, LOG_SITE, L"Common Disk Info");
}

IDIComm* DiskInfoManager::GetDiskInfo_Common(int disk) {
    IDIComm* stored = nullptr;
    common_.With(disk, [&](DiskInfoCommon& record) { stored = &record; });
    if (!stored) LOG_ERROR(L"No Common Disk Info detected for disk[" << disk << L"]");
    return stored;
}

IDINVMe* DiskInfoManager::GetNewDiskInfo_ExtNVMe(int disk) {
    return NewCopy(nvme_, disk, LOG_SITE, L"NVMe Disk Info");
}

IDISata* DiskInfoManager::GetNewDiskInfo_ExtSata(int disk) {
    return NewCopy(sata_, disk, LOG_SITE, L"SATA Disk Info");
}

IDIUsb* DiskInfoManager::GetNewDiskInfo_ExtUSB(int disk) {
    return NewCopy(usb_, disk, LOG_SITE, L"Disk Info");
}

ISICommon* DiskInfoManager::GetNewSmartInfo_Common(int disk) {
    return NewCopy(smart_, disk, LOG_SITE, L"Disk Info");
}

int DiskInfoManager::GetIntfTypeOfDev(int disk) {
    const auto types = interfaceTypes_.Lock();
    if (const auto found = types->find(disk); found != types->end()) return found->second.type;
    LOG_ERROR(L"Unknown Interface Type - cannot return interface type for disk[" << disk << L"]");
    return kIntfTypeNone;
}

const char* DiskInfoManager::GetDevPath(int disk) {
    const IKivDevIndex* device = FindDevice(disk, LOG_SITE, L"GetDevPath");
    return device ? device->GetPath() : nullptr;
}

const char* DiskInfoManager::GetDetail(int disk) {
    const IKivDevIndex* device = FindDevice(disk, LOG_SITE, L"GetDetail");
    return device ? device->GetDetail() : nullptr;
}

IKivDevIndex* DiskInfoManager::FindDevice(int disk, const LogSite& site, const wchar_t* operation) {
    const IKivDevIndexList* devices = sources_.Copy().devices;
    IKivDevIndex* device = nullptr;
    const int result = devices ? devices->At(&device, static_cast<uint32_t>(disk)) : kFailure;
    if (result == kSuccess) return device;
    LOG_AT(site, kLogError, operation << L" Failed for disk[" << disk << L"] with error code [" << result << L"]");
    return nullptr;
}

void DiskInfoManager::SetMarked(int disk, uint8_t flag) {
    common_.With(disk, [&](DiskInfoCommon& record) { record.marked = flag != 0; });
}

void DiskInfoManager::PushDiskIndex(uint32_t value) {
    Guard(LOG_SITE, [&] { diskIndexList_.Lock()->push_back(value); });
}

void DiskInfoManager::ClearDiskIndexList() {
    diskIndexList_.Lock()->clear();
}

std::vector<uint32_t>* DiskInfoManager::GetDiskIndexList(ResultRoom<std::vector<uint32_t>>* room) {
    return new (room) std::vector<uint32_t>(Guard(LOG_SITE, {}, [&] { return diskIndexList_.Copy(); }));
}

void DiskInfoManager::SetValuePair(int disk, int32_t highTemperature, int32_t tooHighTemperature) {
    common_.With(disk, [&](DiskInfoCommon& record) { record.tempThresholds = {highTemperature, tooHighTemperature}; });
}

void DiskInfoManager::SetDiskNote(int disk, int flag, const wchar_t* text) {
    Guard(LOG_SITE, [&] { common_.With(disk, [&](DiskInfoCommon& record) { record.SetNote(flag, text); }); });
}

void DiskInfoManager::SetValueBlock(int disk, int32_t srBlockSize, int32_t srQueueDepth, int32_t srThreads,
                                    int32_t swBlockSize, int32_t swQueueDepth, int32_t swThreads, int32_t rrBlockSize,
                                    int32_t rrQueueDepth, int32_t rrThreads, int32_t rwBlockSize, int32_t rwQueueDepth,
                                    int32_t rwThreads, uint64_t countAndRange) {
    const BenchmarkProfile profile{
        .sequentialRead = {srBlockSize, srQueueDepth, srThreads},
        .sequentialWrite = {swBlockSize, swQueueDepth, swThreads},
        .randomRead = {rrBlockSize, rrQueueDepth, rrThreads},
        .randomWrite = {rwBlockSize, rwQueueDepth, rwThreads},
        .measurementCount = static_cast<int32_t>(countAndRange),
        .testRange = static_cast<int32_t>(countAndRange >> 32),
    };
    common_.With(disk, [&](DiskInfoCommon& record) { record.benchmarkProfile = profile; });
}

}  // namespace ostrivan

// The refreshes: of everything, of all disks, of one disk, of its SMART reading and of its free space.
#include <windows.h>

#include <algorithm>
#include <thread>

#include "common/command_objects.h"
#include "common/guard.h"
#include "common/request_context.h"
#include "common/text.h"
#include "common/thread.h"
#include "service/disk_info/manager/disk_info_manager.h"

namespace ostrivan {
namespace {

constexpr uint32_t kMostDisks = 256;  // a disk index has eight bits
constexpr int kSmartTries = 3;

// Both stop at 0 rather than wrap.
uint64_t Minus(uint64_t value, int64_t amount) {
    const auto wrapped = static_cast<uint64_t>(amount);
    return amount > 0 && wrapped > value ? 0 : value - wrapped;
}

uint64_t Plus(uint64_t value, int64_t amount) {
    const auto wrapped = static_cast<uint64_t>(amount);
    return amount < 0 && 0 - wrapped > value ? 0 : value + wrapped;
}

// False when the disk has no such volume. A volume with several extents on the disk has a record for each.
bool CreditVolume(std::vector<VolumeRecord>& volumes, const std::wstring& letter, int64_t bytes) {
    bool found = false;
    for (VolumeRecord& volume : volumes) {
        if (volume.driveLetter != letter) continue;
        volume.freeBytes = Plus(volume.freeBytes, bytes);
        found = true;
    }
    return found;
}

}  // namespace

int DiskInfoManager::UpdateDiskInfo() {
    return Guard(LOG_SITE, kFailure, [&] {
        const Sources sources = sources_.Copy();
        if (!sources.devices || !sources.storage) return kFailure;

        common_.Clear();
        sata_.Clear();
        nvme_.Clear();
        smart_.Clear();
        usb_.Clear();
        // The interface types stay readable meanwhile; those that no fill confirms are dropped at the end.
        for (const auto types = interfaceTypes_.Lock(); auto& [disk, entry] : *types) entry.confirmed = false;
        const ScopeExit dropStaleTypes(
            [&] { std::erase_if(*interfaceTypes_.Lock(), [](const auto& entry) { return !entry.second.confirmed; }); });

        LOG_INFO(L"[TOTAL DISK COUNT : " << sources.devices->Count() << L"] ");
        {
            const auto table = volumes_.Lock();
            _ScanAllDiskVolumeInfo(*table);
            for (auto& [deviceNumber, disk] : *table) _ScanOneDiskPartitionInfo(deviceNumber, disk);
        }
        ScanAllDevices(sources);
        return kSuccess;
    });
}

int DiskInfoManager::UpdateDiskInfoHome() {
    return Guard(LOG_SITE, kFailure, [&] {
        const Sources sources = sources_.Copy();
        if (!sources.devices || !sources.storage) return kFailure;
        LOG_INFO(L"[TOTAL DISK COUNT : " << sources.devices->Count() << L"] ");
        ScanAllDevices(sources);
        return kSuccess;
    });
}

int DiskInfoManager::UpdateOneDiskInfo(uint8_t disk) {
    const Sources sources = sources_.Copy();
    if (!sources.devices || !sources.storage) return kFailure;
    return ScanOneDeviceGuarded(disk, sources);
}

// One thread for each disk, so that the whole takes as long as the slowest. Those that were started are joined also
// when starting another throws.
void DiskInfoManager::ScanAllDevices(const Sources& sources) {
    std::vector<Thread> workers;
    const uint32_t count = std::min(sources.devices->Count(), kMostDisks);
    for (uint32_t disk = 0; disk < count; ++disk) {
        // Its lines count for whom the scan is.
        workers.emplace_back([this, disk, sources] {
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
            ScanOneDeviceGuarded(static_cast<uint8_t>(disk), sources);
        });
    }
}

int DiskInfoManager::ScanOneDeviceGuarded(uint8_t disk, const Sources& sources) {
    const bool done = Guard(LOG_SITE_AS("DiskInfoManager::UpdateOneDiskInfo"), [&] { _ScanOneDevice(disk, sources); });
    return done ? kSuccess : kFailure;
}

void DiskInfoManager::_ScanOneDevice(uint8_t disk, const Sources& sources) {
    _FillOneDiskInfo(disk, sources);
    if (const int result = ReadSmart(disk, sources); result != kSuccess) {
        LOG_ERROR(L"SMART Failed with error code[" << result << L"]");
    }
}

int DiskInfoManager::UpdateSMARTInfo(uint8_t disk) {
    return Guard(LOG_SITE, kFailure, [&] { return ReadSmart(disk, sources_.Copy()); });
}

int DiskInfoManager::ReadSmart(uint8_t disk, const Sources& sources) {
    const LogSite site = LOG_SITE_AS("DiskInfoManager::UpdateSMARTInfo");
    const auto smart = CreateCommandObject<IKivDevSMARTInfo>(sources.storage, DeviceAt(sources.devices, disk));
    if (!smart) {
        LOG_AT(site, kLogError, L"KivM CreateObj Failed with error code[" << smart.result << L"]");
        return kFailure;
    }
    for (int attempt = 0; attempt < kSmartTries; ++attempt) {
        if (const int result = smart->Execute(); result != kSuccess) {
            LOG_AT(site, kLogError, L"Get SMART Failed with error code[" << result << L"]");
            return kFailure;
        }
        if (smart->IsDataValid()) {
            _FillSmartInfo(*smart, disk, sources);
            break;
        }
    }
    return kSuccess;
}

int DiskInfoManager::UpdateFreeSpace(uint8_t disk, const std::wstring& path, int64_t bytes) {
    return Guard(LOG_SITE, kFailure, [&] {
        const IKivDevIndex* device = DeviceAt(sources_.Copy().devices, disk);
        if (!device) return kFailure;

        const std::wstring letter = ToUpper(path.substr(0, 1));
        const auto table = volumes_.Lock();
        const auto entry = table->find(static_cast<uint32_t>(device->GetPhyDriveNum()));
        if (entry != table->end() && CreditVolume(entry->second.volumes, letter, bytes)) {
            common_.With(disk, [&](DiskInfoCommon& record) {
                if (CreditVolume(record.layout.volumes, letter, bytes))
                    record.usedSpace = Minus(record.usedSpace, bytes);
            });
        }
        return kSuccess;
    });
}

}  // namespace ostrivan

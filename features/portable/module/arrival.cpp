// A portable drive arrives: its path is queued, and the scan thread reads the drive, remembers it and announces it.
#include <algorithm>
#include <utility>

#include "common/command_objects.h"
#include "common/text.h"
#include "features/portable/module/ombrel.h"
#include "interfaces/storage/device_info.h"

namespace ostrivan {
namespace {

struct Announcement {
    portable::Mode mode;
    PSSDCommon::Kind event;   // for a user interface that runs
    const wchar_t* sequence;  // to start one with; null when the drive is usable as it is
};

constexpr Announcement kAnnouncements[] = {
    {portable::kModeNothingSet, PSSDCommon::kArrivedNotSetUp, L"/PSSD_INIT_SETUP_SEQ;"},
    {portable::kModeNoPassword, PSSDCommon::kArrivedWithoutPassword, nullptr},
    {portable::kModeLocked, PSSDCommon::kArrivedLocked, L"/PSSD_UNLOCK_SEQ;"},
};

}  // namespace

int Ombrel::ProcessCmdImp_DeviceArrived(const PSSDPresMsg& request) {
    PSSDCommon::DeviceArrivedParam param;
    if (!request.GetParam(param)) {
        LOG_REFUSAL(L"Invalid parameter");
        return kUnreadableNotice;
    }
    Guard(LOG_SITE, [&] {
        std::string path = ToLower(param.devpath);
        if (IsPortableDevicePath(path)) QueueArrival(std::move(path));
    });
    return kNoReply;
}

void Ombrel::QueueArrival(std::string path) {
    Arrival arrival{std::move(path), ThreadBinding::OfThisThread()};
    {
        const std::lock_guard lock(queueLock_);
        arrivalQueue_.push_back(std::move(arrival));
        if (std::exchange(scanRunning_, true)) return;
    }
    ScopeExit notStarted([this] {
        const std::lock_guard lock(queueLock_);
        scanRunning_ = false;
    });
    if (scanThread_.joinable()) scanThread_.join();
    scanThread_ = Thread([this] { ScanThreadFn(); });
    notStarted.Dismiss();
}

void Ombrel::ScanThreadFn() {
    const LogSite site = LOG_SITE;
    const bool emptiedQueue = Guard(site, false, [&] {
        const auto module = std::make_shared<Library>();
        Owned<IKivManager> storage;
        if (!LoadKivManager(module.get(), &storage)) {
            LOG_ERROR(L"Failed to load kivm");
            return false;
        }
        // The factory libraries stay loaded as long as any manager still holds them, so this one lets them go
        // before it is released, or the service could never unload them.
        const ScopeExit unload([&] { storage->UnloadComponents(); });
        while (const std::optional<Arrival> arrival = NextArrival()) {
            const BindRequest queuedFor(arrival->queuedFor);
            Guard(site, [&] { ExamineArrival(site, module, *storage, arrival->path); });
        }
        return true;
    });
    if (emptiedQueue) return;

    // What is queued waits for the thread of the next arrival.
    const std::lock_guard lock(queueLock_);
    scanRunning_ = false;
}

// The run ends under the same lock that finds the queue empty, so no arrival is left without a thread.
std::optional<Ombrel::Arrival> Ombrel::NextArrival() {
    const std::lock_guard lock(queueLock_);
    if (arrivalQueue_.empty()) {
        scanRunning_ = false;
        return std::nullopt;
    }
    Arrival arrival = std::move(arrivalQueue_.front());
    arrivalQueue_.pop_front();
    return arrival;
}

void Ombrel::ExamineArrival(const LogSite& site, const std::shared_ptr<Library>& module, IKivManager& storage,
                            const std::string& path) {
    Owned<IKivDevIndexList> list;
    if (storage.ScanWithPath(Out(list), path.c_str()) != kSuccess) {
        LOG_AT(site, kLogError, L"Failed to scan, path: " << path);
        return;
    }
    IKivDevIndex* dev = DeviceAt(list.get(), 0);
    const auto info = CreateCommandObject<IKivDevInfo>(&storage, dev);
    if (!info || info->Execute() != kSuccess) return;

    const auto ssd = CreateCommandObject<IKiv_PortableSSD>(&storage, dev);
    if (!ssd) return;
    if (ssd->Init(/*fingerprintCapable=*/false) != kSuccess) {
        LOG_AT(site, kLogError, L"Failed Init, path: " << path);
        return;
    }
    if (ssd->CheckStatus() != kSuccess) {
        LOG_AT(site, kLogError, L"Failed to check status, path: " << path);
        return;
    }

    const PSSDCommon::DevInfo device{TextOrEmpty(info->GetModelName()), TextOrEmpty(info->GetSerialNumber()), path};
    {
        const std::lock_guard lock(queueLock_);
        scannedDevices_.push_back({device.mn, device.sn, path, module, std::move(list)});
    }
    Announce(ssd->GetMode(), device);
}

void Ombrel::Announce(uint8_t mode, const PSSDCommon::DevInfo& device) {
    const auto* announcement = std::ranges::find(kAnnouncements, mode, &Announcement::mode);
    if (announcement == std::end(kAnnouncements)) return;

    if (IsUIProcessRunning()) {
        SendDeviceEvent(announcement->event, device.mn, device.sn, device.path);
    } else if (announcement->sequence) {
        StartUserInterface(announcement->sequence, device);
    }
}

// The newest record: the drive number in an older one may belong to another disk by now.
IKivDevIndex* Ombrel::GetDevIndexByPath(const std::string& devPath) {
    const std::lock_guard lock(queueLock_);
    const auto record =
        std::ranges::find(scannedDevices_.rbegin(), scannedDevices_.rend(), ToLower(devPath), &ScannedDevice::path);
    return record == scannedDevices_.rend() ? nullptr : DeviceAt(record->devIndexList.get(), 0);
}

}  // namespace ostrivan

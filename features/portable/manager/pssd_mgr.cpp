#include "features/portable/manager/pssd_mgr.h"

#include <algorithm>

#include "common/command_objects.h"
#include "common/guard.h"
#include "common/product_data.h"
#include "common/text.h"
#include "interfaces/storage/device_info.h"

namespace ostrivan {

using namespace pssd;

void PSSDMgr::SetCommonObjs(IKivManager* kivManager, IKivDevIndexList* devIndexList) {
    kivManager_ = kivManager;
    devIndexList_ = devIndexList;
}

int PSSDMgr::Run(const LogSite& site, IKivDevIndex* dev, const Frame& frame, const Steps& steps) const {
    return Guard(site, kNoCommandObject, [&]() -> int {
        if (!dev) return Fail(site, kInvalidDevIndex);
        const auto ssd = CreateCommandObject<IKiv_PortableSSD>(kivManager_, dev);
        if (!ssd) return Fail(site, kNoCommandObject);

        const Operation operation{site, *ssd, IsFPCapable(dev)};
        if (ssd->Init(operation.hasSensor) != kSuccess) {
            LOG_AT(site, kLogError, frame.initFailure);
            return kInitFailed;
        }
        if (frame.readsStatus && ssd->CheckStatus() != kSuccess) return operation.Fail(kStatusFailed);
        if (!std::empty(frame.modes) && std::ranges::count(frame.modes, ssd->GetMode()) == 0) {
            return operation.Fail(kInvalidMode, ssd->GetMode());
        }
        return steps(operation);
    });
}

int PSSDMgr::Run(const LogSite& site, uint8_t diskIndex, const Frame& frame, const Steps& steps) const {
    return OnDisk(site, diskIndex, [&](IKivDevIndex* dev) { return Run(site, dev, frame, steps); });
}

IKivDevIndex* PSSDMgr::FindDevice(const LogSite& site, uint8_t diskIndex) const {
    IKivDevIndex* dev = DeviceAt(devIndexList_, diskIndex);
    if (!dev) Fail(site, kInvalidDiskIndex);
    return dev;
}

bool PSSDMgr::IsFPCapable(IKivDevIndex* dev) const {
    if (!dev) {
        Fail(LOG_SITE, kInvalidDevIndex);
        return false;
    }
    const auto info = CreateCommandObject<IKivDevInfo>(kivManager_, dev);
    if (!info) {
        LOG_ERROR(L"Failed to get required object");
        return false;
    }
    if (info->Execute() != kSuccess) {
        LOG_ERROR(L"Failed to get disk information");
        return false;
    }
    return Contains(ToLower(TextOrEmpty(info->GetModelName())), product::kFingerprintModelToken);
}

int CreateNew_PSSD(IPSSD** out) {
    return Guard(LOG_SITE, kPortableManagerNotCreated, [&] {
        *out = new PSSDMgr;
        return kSuccess;
    });
}

}  // namespace ostrivan

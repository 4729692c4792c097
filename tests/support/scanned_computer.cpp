#include "tests/support/scanned_computer.h"

#include "common/command_objects.h"
#include "sim/computer.h"

namespace ostrivan {

void FeatCommonObjsRequestSlots() {}

namespace test {

ScannedComputer::ScannedComputer() {
    Export<decltype(GetFeatBehaviorManager)>(arbiterLibrary_, "GetFeatBehaviorManager")(Out(arbiter_));
    Export<decltype(GetNewSIM)>(systemInfoLibrary_, "GetNewSIM")(Out(systemInfo_));
    Export<decltype(GetNewDIM)>(diskInfoLibrary_, "GetNewDIM")(Out(diskInfo_));
}

void ScannedComputer::Scan() {
    const int result = GetKivManager()->Scan(Out(lists_.emplace_back()));
    if (result != kSuccess) throw std::runtime_error("the scan failed");
    devices_ = lists_.back().get();

    diskInfo_->SetSources(devices_, GetKivManager());
    diskInfo_->SetSysInfoManager(GetSIM());
    if (diskInfo_->UpdateDiskInfo() != kSuccess) throw std::runtime_error("reading the disks failed");
    diskInfo_->ClearDiskIndexList();
    for (uint32_t disk = 0; disk < lists_.back()->Count(); ++disk) diskInfo_->PushDiskIndex(disk);

    for (sim::Drive* drive : sim::Computer::Current().Drives()) drive->ForgetReceived();
}

uint8_t ScannedComputer::IndexOf(const sim::Drive& drive) {
    for (uint8_t disk = 0; const IKivDevIndex* device = DeviceAt(devices_, disk); ++disk) {
        if (static_cast<uint32_t>(device->GetPhyDriveNum()) == drive.number) return disk;
    }
    throw std::runtime_error("the scan did not find " + drive.model);
}

uint32_t ScannedComputer::GetRequestOrigin() {
    const std::lock_guard lock(originsMutex_);
    const auto found = origins_.find(GetCurrentThreadId());
    return found == origins_.end() ? kNoOrigin : found->second;
}

void ScannedComputer::ActForOrigin(uint32_t origin) {
    const std::lock_guard lock(originsMutex_);
    if (origin == kNoOrigin) {
        origins_.erase(GetCurrentThreadId());
    } else {
        origins_[GetCurrentThreadId()] = origin;
    }
}

}  // namespace test
}  // namespace ostrivan

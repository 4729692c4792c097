#include "tests/support/scanned_computer.h"

#include "common/command_objects.h"
#include "common/request_context.h"
#include "sim/computer.h"

namespace ostrivan {

namespace {

std::atomic<size_t> contextLookups = 0;

void Current(RequestContext* context) {
    ++contextLookups;
    BoundRequestContexts()->current(context);
}

void ActFor(const RequestContext* context) {
    BoundRequestContexts()->actFor(context);
}

constexpr RequestContexts kCounted{.current = Current, .actFor = ActFor};

}  // namespace

extern "C" __declspec(dllexport) const RequestContexts* FeatRequestContexts() {
    return &kCounted;
}

namespace test {

size_t ScannedComputer::ContextLookups() {
    return contextLookups;
}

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

}  // namespace test
}  // namespace ostrivan

/*
 * Loads the managers that a feature works with from their libraries and fills them by scanning the
 * simulated computer. Scan publishes the newest device list through devices_, where
 * GetDevIndexList and IndexOf find it. The context functions wrap the real request binding and add
 * a lookup count and a table of presences; both are process-wide, so they carry over from one
 * ScannedComputer to the next.
 */
#include "tests/support/scanned_computer.h"

#include <map>
#include <mutex>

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

std::mutex presenceMutex;
std::map<UserKey, uint64_t> presences;

// Looks up with find, so asking about a user that was never set gives 1 and adds no entry.
uint64_t PresenceOf(const UserKey* user) {
    const std::lock_guard lock(presenceMutex);
    const auto set = presences.find(*user);
    return set != presences.end() ? set->second : 1;
}

constexpr RequestContexts kCounted{.current = Current, .actFor = ActFor, .presenceOf = PresenceOf};

}  // namespace

namespace test {

void ScannedComputer::SetPresence(const UserKey& user, uint64_t presence) {
    const std::lock_guard lock(presenceMutex);
    presences[user] = presence;
}

void ScannedComputer::HandContexts(const Library& feature) {
    HandRequestContexts(feature, &kCounted);
}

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
    // Scan may run again, so the indexes of the scan before are dropped first; three devices then
    // always give the list 0, 1, 2.
    diskInfo_->ClearDiskIndexList();
    for (uint32_t disk = 0; disk < lists_.back()->Count(); ++disk) diskInfo_->PushDiskIndex(disk);

    for (sim::Drive* drive : sim::Computer::Current().Drives()) drive->ForgetReceived();
}

uint8_t ScannedComputer::IndexOf(const sim::Drive& drive) {
    // Walks the list until DeviceAt gives null. The result is the position in the list, which can
    // differ from the physical drive number compared here.
    for (uint8_t disk = 0; const IKivDevIndex* device = DeviceAt(devices_, disk); ++disk) {
        if (static_cast<uint32_t>(device->GetPhyDriveNum()) == drive.number) return disk;
    }
    throw std::runtime_error("the scan did not find " + drive.model);
}

}  // namespace test
}  // namespace ostrivan

// Claims, and the manager under many threads.
#include <future>
#include <thread>

#include "sim/volume.h"
#include "tests/service/disk_info/disk_info_fixture.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;

class DiskClaims : public test::DiskInfoTest {
protected:
    DiskClaims() { service.Scan(); }

    std::future<IDIMOwningDev*> Claim(uint8_t disk) {
        return std::async(std::launch::async, [this, disk] {
            IDIMOwningDev* claim = nullptr;
            EXPECT_EQ(manager.ClaimDisk(disk, &claim), kSuccess);
            return claim;
        });
    }

    std::future<IDIMOwningAllDev*> LockAll() {
        return std::async(std::launch::async, [this] {
            IDIMOwningAllDev* owner = nullptr;
            EXPECT_EQ(manager.LockAllDev(&owner), kSuccess);
            return owner;
        });
    }

    // A slow machine can only make this miss a fault, never invent one.
    static bool IsHeldUp(const auto& future) { return future.wait_for(100ms) == std::future_status::timeout; }

    sim::SataDrive& first = computer.Add<sim::SataDrive>();
    sim::SataDrive& second = computer.Add<sim::SataDrive>();
};

TEST_F(DiskClaims, ASecondClaimWaitsForAReleaseFromAnyThread) {
    Claim(0).get();
    auto waiting = Claim(0);
    IDIMOwningDev* other = Claim(1).get();
    EXPECT_TRUE(IsHeldUp(waiting));

    EXPECT_EQ(other->UpdateSMARTInfo(), kSuccess);
    EXPECT_GT(second.RequestCount(), 0);
    EXPECT_EQ(first.RequestCount(), 0);

    EXPECT_EQ(manager.ReleaseDisk(0), kSuccess);
    waiting.get();
    EXPECT_EQ(manager.ReleaseDisk(0), kSuccess);
    EXPECT_EQ(manager.ReleaseDisk(0), kFailure);
    EXPECT_EQ(manager.ReleaseDisk(1), kSuccess);
}

TEST_F(DiskClaims, LockingAllWaitsForTheLastReleaseAndHoldsOffClaims) {
    Claim(0).get();
    auto locking = LockAll();
    EXPECT_TRUE(IsHeldUp(locking));
    Claim(1).get();
    manager.ReleaseDisk(0);
    EXPECT_TRUE(IsHeldUp(locking));

    second.Unplug();
    service.Scan();
    EXPECT_EQ(manager.ReleaseDisk(1), kSuccess) << "a claim outlives its place in the list";
    EXPECT_EQ(locking.get()->UpdateDiskInfoHome(), kSuccess);

    auto waiting = Claim(0);
    EXPECT_TRUE(IsHeldUp(waiting));
    manager.UnlockAllDev();
    waiting.get();
    manager.ReleaseDisk(0);
}

TEST_F(DiskClaims, RefuseANullOutPointerAndRegisterNothing) {
    EXPECT_EQ(manager.ClaimDisk(0, nullptr), kFailure);
    EXPECT_EQ(manager.ReleaseDisk(0), kFailure) << "no claim was left to release";
    EXPECT_EQ(manager.LockAllDev(nullptr), kFailure);
    Claim(0).get();  // behind a hold on all disks, this would wait for ever
    EXPECT_EQ(manager.ReleaseDisk(0), kSuccess);
}

TEST_F(DiskClaims, ClaimsRefreshesAndReadersRunTogether) {
    sim::AddVolume(first, {.letter = L'D', .usedBytes = sim::kGiB});
    service.Scan();
    std::atomic<int> holders = 0;
    std::atomic<bool> stop = false;

    const auto claimAndRefresh = [&] {
        IDIMOwningDev* claim = nullptr;
        ASSERT_EQ(manager.ClaimDisk(0, &claim), kSuccess);
        EXPECT_EQ(++holders, 1);
        claim->UpdateFreeSpace(L"D:", 1);
        claim->UpdateOneDiskInfo();
        --holders;
        manager.ReleaseDisk(0);
    };
    const auto read = [&] {
        EXPECT_LE(manager.GetDiskIndexList().size(), 2u);
        manager.SetDiskNote(0, 1, L"a note too long to lie inside its string");
        const Owned<IDIComm> copy(manager.GetNewDiskInfo_Common(0));
        if (!copy) return;
        const VolumeRecord& volume = copy->GetVolumes()->at(0);
        EXPECT_EQ(copy->GetUsedSpace(), volume.totalBytes - volume.freeBytes);
    };
    std::vector<std::jthread> threads;
    for (const auto& work : std::vector<std::function<void()>>{claimAndRefresh, claimAndRefresh, read, read}) {
        threads.emplace_back([&stop, work] {
            while (!stop) work();
        });
    }
    const ScopeExit stopThreads([&] { stop = true; });

    for (int round = 0; round < 10; ++round) {
        service.Scan();
        IDIMOwningAllDev* owner = LockAll().get();
        EXPECT_EQ(holders, 0);
        owner->UpdateDiskInfoHome();
        manager.UnlockAllDev();
    }
}

}  // namespace
}  // namespace ostrivan

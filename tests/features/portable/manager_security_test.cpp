/*
 * Checks the manager's password, unlock, revert and update functions by the codes they return, the
 * commands the drive gets and what is logged. The mode that State reports decides what may run: 11
 * is the answer in a wrong one. Unlocking also involves Windows, as the disk's attributes are
 * changed before the drive opens and a relink follows, and observers and injected faults pin down
 * that order.
 */
#include "sim/ata/sata_drive.h"
#include "sim/disk_attributes.h"
#include "sim/portable/pci_portable_drive.h"
#include "tests/features/portable/manager_fixture.h"

namespace ostrivan::test {
namespace {

using sim::DiskAttributes;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr sim::Opcode kRelink{sim::Protocol::kScsi, 0xE8};

using PortableSecurity = PortableManagerTest;

TEST_F(PortableSecurity, NamesWhatIsMissingOnTheWayToTheDrive) {
    // No device list has been handed over yet, which gives the same code as an index past its end,
    // such as disk 1 below.
    EXPECT_EQ(manager->InitTCG(kDisk), 2) << "before SetCommonObjs";
    Connect<sim::SataDrive>();
    EXPECT_EQ(manager->InitTCG(1), 2);
    EXPECT_EQ(manager->Unlock(nullptr, "word"), 3);
    EXPECT_EQ(manager->InitTCG(kDisk), 4) << "not a portable drive";
    // A missing manager object gives 4, like a drive that is not portable, so only the log tells
    // the two apart.
    manager->SetCommonObjs(nullptr, service.GetDevIndexList());
    EXPECT_EQ(manager->InitTCG(kDisk), 4);

    EXPECT_THAT(Logged(), testing::ContainsRegex("Fennick PSSDMgr::Unlock \\d+ Invalid devIndex"));
    EXPECT_THAT(Logged(), HasSubstr("Invalid disk index"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to get Kiv object"));
}

TEST_F(PortableSecurity, EachOperationRunsOnlyInItsModes) {
    auto& drive = Connect();
    const uint8_t image[512] = {};
    // The text lists the modes, one digit each, in which the operation may run: "13" is modes 1
    // and 3, not thirteen.
    const std::vector<std::pair<std::string, std::function<int()>>> operations = {
        {"0", [&] { return manager->InitTCG(kDisk); }},
        {"2", [&] { return manager->SetPassword(kDisk, "word"); }},
        {"3", [&] { return manager->RemovePassword(kDisk, "word"); }},
        {"3", [&] { return manager->ChangePassword(kDisk, "word", "new"); }},
        {"3", [&] { return manager->ValidatePassword(kDisk, "word"); }},
        {"13", [&] { return manager->SetMasterName(kDisk, "Ann", "word"); }},
        {"12", [&] { return manager->SetMasterName(kDisk, "Ann"); }},
        {"4", [&] { return manager->Unlock(kDisk, "word"); }},
        {"4", [&] { return manager->CheckPSID(kDisk, drive.opal.psid); }},
        {"4", [&] { return manager->Revert(kDisk, drive.opal.psid); }},
        {"3", [&] { return manager->FP_EnrollStart(kDisk, 0); }},
        {"3", [&] { return manager->FP_EnrollCancel(kDisk); }},
        {"3", [&] { return manager->FP_Remove(kDisk, 0); }},
        {"3", [&] { return manager->FP_SetName(kDisk, 0, "thumb"); }},
        {"12", [&] { return manager->Update_SArea(kDisk, L"C:\\image"); }},
        {"12", [&] { return manager->Update_FW(kDisk, image, sizeof image); }},
        {"12", [&] { return manager->Update_BB(kDisk, image, sizeof image); }},
    };
    // Runs only the operations that must be refused, as an allowed one would change the mode under
    // the rest. In mode 2, naming with a password ("13") is run and must give 11, while naming
    // without one ("12") is skipped.
    const auto expectOthersRefused = [&](int mode) {
        ASSERT_EQ(State().Mode, mode);
        for (size_t i = 0; i < operations.size(); ++i) {
            const auto& [modes, run] = operations[i];
            if (modes.find(std::to_string(mode)) != modes.npos) continue;
            EXPECT_EQ(run(), 11) << "operation " << i << " in mode " << mode;
        }
        EXPECT_THAT(Logged(), HasSubstr("Invalid mode, mode: " + std::to_string(mode)));
    };

    // Modes 0 and 1 are set up through the drive's own table. From there the operations lead on:
    // the name takes 1 to 2, the password 2 to 3 and the power cycle 3 to 4.
    drive.opal.tables.dataStore[drive.kSetupState] = 0;
    expectOthersRefused(0);
    EXPECT_EQ(manager->InitTCG(kDisk), 1);
    drive.opal.tables.dataStore[drive.kSetupState] = 1;
    expectOthersRefused(1);
    EXPECT_EQ(manager->SetMasterName(kDisk, "Ann"), 1);
    expectOthersRefused(2);
    EXPECT_EQ(manager->SetPassword(kDisk, "word"), 1);
    expectOthersRefused(3);
    drive.PowerCycle();
    expectOthersRefused(4);
}

TEST_F(PortableSecurity, UnlockTakesTheDiskOfflineOnlyForTheRightPasswordAndBeforeTheDriveOpens) {
    auto& drive = Connect();
    drive.LockWith("word");
    EXPECT_EQ(manager->Unlock(kDisk, "wrong"), 7);
    // Not even the attributes are read for a wrong password, so a bad guess leaves the disk as
    // Windows has it.
    EXPECT_THAT(drive.Received(DiskAttributes::kGet), IsEmpty());
    EXPECT_THAT(Logged(), Not(HasSubstr("PSSDMgr::Unlock")));

    drive.Observe([&](const sim::Command& command) {
        if (command.opcode != DiskAttributes::kSet && command.opcode != kRelink) return;
        // One comparison for both commands: the drive must still be locked when the attributes are
        // set, and open when the relink comes.
        EXPECT_EQ(drive.opal.IsLocked(), command.opcode == DiskAttributes::kSet);
    });
    EXPECT_EQ(manager->Unlock(kDisk, "word"), 1);
    EXPECT_EQ(drive.Received(DiskAttributes::kSet).at(0).block,
              FromHex("28000000 00000000 0300000000000000 0300000000000000 00000000000000000000000000000000"));
    EXPECT_EQ(drive.maintenance.relinks, 1);
}

TEST_F(PortableSecurity, UnlockLeavesTheDriveLockedWhileWindowsHoldsTheDisk) {
    auto& drive = Connect();
    drive.LockWith("word");
    // Reading and setting the attributes are refused in turn. Either way the drive must stay
    // locked, even though the password is right.
    for (const sim::Opcode refused : {DiskAttributes::kGet, DiskAttributes::kSet}) {
        drive.Inject({.on = refused, .error = ERROR_ACCESS_DENIED});
        EXPECT_EQ(manager->Unlock(kDisk, "word"), 8);
        EXPECT_TRUE(drive.opal.IsLocked());
    }
    EXPECT_THAT(Logged(), HasSubstr("Failed DeviceIoControl, ret: 5"));

    drive.Component<DiskAttributes>().current = DiskAttributes::kReadOnly;
    // The refused setting above was received too and would spoil the check that nothing is set
    // now.
    drive.ForgetReceived();
    EXPECT_EQ(manager->Unlock(kDisk, "word"), 1);
    // The disk already has an attribute set, so the manager leaves it alone and goes on to unlock.
    EXPECT_THAT(drive.Received(DiskAttributes::kSet), IsEmpty());
    EXPECT_THAT(Logged(), HasSubstr("Duplicated"));
}

TEST_F(PortableSecurity, ReportsAFailedRelink) {
    auto& drive = Connect();
    drive.LockWith("word");
    // The fault lasts, so that it meets both the relink within Unlock and the one asked for
    // directly.
    drive.Inject({.on = kRelink, .times = sim::kForever});
    EXPECT_EQ(manager->Unlock(kDisk, "word"), 10);
    EXPECT_EQ(manager->Relink(kDisk), 10);
}

TEST_F(PortableSecurity, RevertsOnlyWithTheRightPsidAndLeavesTheDriveReadyForSetUp) {
    auto& drive = Connect();
    drive.LockWith("word");
    const std::string wrong(32, 'W');
    // The same wrong PSID gets 35 from the check and 17 from the revert, so a caller can tell
    // which step refused it.
    EXPECT_EQ(manager->CheckPSID(kDisk, wrong), 35);
    EXPECT_EQ(manager->Revert(kDisk, wrong), 17);
    EXPECT_EQ(manager->CheckPSID(kDisk, drive.opal.psid), 1);
    // Checking the right PSID changes nothing: the drive is still locked until Revert is called.
    EXPECT_EQ(State().Mode, 4);

    EXPECT_EQ(manager->Revert(kDisk, drive.opal.psid), 1);
    EXPECT_EQ(State().Mode, 1);
    EXPECT_THAT(Logged(), Not(HasSubstr(wrong)));
}

TEST_F(PortableSecurity, ReadsTheBridgesValueUnlessTheStatusFails) {
    auto& drive = Connect<sim::PciPortableDrive>();
    // Starts at a value of its own, so that the comparison shows the output was written.
    uint32_t value = 7;
    EXPECT_EQ(manager->GetRbuf(kDisk, &value), 1);
    EXPECT_EQ(value, drive.bridge.rbuf);

    // The value rests on the bridge's current information: when that cannot be read, the call
    // fails with 6.
    drive.Inject({.on = sim::portable::VendorCommand(0xFD, drive.bridge.kCurrentInformation), .times = sim::kForever});
    EXPECT_EQ(manager->GetRbuf(kDisk, &value), 6);
}

}  // namespace
}  // namespace ostrivan::test

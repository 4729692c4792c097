// A portable drive's passwords, names, fingerprints and revert, on each kind of bridge and under every mishap.
#include "tests/system/faults/change_sweep.h"
#include "tests/system/faults/portable_drives.h"

namespace ostrivan::test {
namespace {

using namespace models;
using namespace portable_drives;

// Passwords and names.

struct Owner {
    std::string name;
    std::string password;
};

// The owner must never be locked out: the password is the one from before, or the one asked for.
Change Ownership(const std::string& name, void (*prepare)(Drive&), const std::string& oldPassword, const Owner& wanted,
                 const Call& call) {
    return {.name = name,
            .models = kEveryBridge,
            .prepare = prepare,
            .run = Calling(call),
            .isMade =
                [=](Drive& drive) {
                    // A drive that has the right name and password but is still locked does not
                    // count, which is what sets Unlock apart from the state it starts in.
                    const State state = StateOf(drive);
                    return state.name == wanted.name && state.password == wanted.password && !state.locked;
                },
            .isSound =
                [=](Drive& drive) {
                    // For ChangePassword this allows "old" and "new"; the "torn" that StateOf
                    // gives for a half-changed TCG drive is in no set and fails.
                    return std::set{oldPassword, wanted.password}.contains(StateOf(drive).password);
                }};
}

// Each row must ask for a state that its set-up does not have, or the lead-in throws:
// RenameProtected goes from "Ann" to "Bob" with the same password. Unlock asks for the very name
// and password that Lock leaves, and differs by the lock alone. The null set-ups become empty
// functions.
std::vector<Change> OwnershipChanges() {
    return {
        Ownership("FirstName", nullptr, "", {"Bob", ""},
                  [](IPSSD& manager, uint8_t disk) { return manager.SetMasterName(disk, "Bob"); }),
        Ownership("FirstNameAndPassword", nullptr, "", {"Bob", "new"},
                  [](IPSSD& manager, uint8_t disk) { return manager.SetMasterName(disk, "Bob", "new"); }),
        Ownership("Rename", Name, "", {"Bob", ""},
                  [](IPSSD& manager, uint8_t disk) { return manager.SetMasterName(disk, "Bob"); }),
        Ownership("RenameProtected", Protect, "old", {"Bob", "old"},
                  [](IPSSD& manager, uint8_t disk) { return manager.SetMasterName(disk, "Bob", "old"); }),
        Ownership("SetPassword", Name, "", {"Ann", "new"},
                  [](IPSSD& manager, uint8_t disk) { return manager.SetPassword(disk, "new"); }),
        Ownership("ChangePassword", Protect, "old", {"Ann", "new"},
                  [](IPSSD& manager, uint8_t disk) { return manager.ChangePassword(disk, "old", "new"); }),
        Ownership("RemovePassword", Protect, "old", {"Ann", ""},
                  [](IPSSD& manager, uint8_t disk) { return manager.RemovePassword(disk, "old"); }),
        Ownership("Unlock", Lock, "old", {"Ann", "old"},
                  [](IPSSD& manager, uint8_t disk) { return manager.Unlock(disk, "old"); }),
    };
}

// Fingerprints. One opens the drive while the reader has its print and its user is enabled.

constexpr uint8_t kSlot = 1;

void ProtectWithFinger(Drive& drive) {
    Protect(drive);
    As<Tcg>(drive).AddFingerprint(kSlot, "thumb");
}

bool HasPrint(Drive& drive) {
    return As<Tcg>(drive).reader.prints[kSlot];
}

bool IsEnabled(Drive& drive) {
    return As<Tcg>(drive).opal.tables.users[kSlot].enabled != 0;
}

// Polls until the enrolment is complete, a call fails, or five polls are used up. An enrolment
// that does not get to the end gives kFailure even if the last call succeeded; if the start fails,
// no poll is made and progress still says that there is no news, so that gives kFailure too.
int Enroll(IPSSD& manager, uint8_t disk) {
    constexpr int kMostPolls = 5;
    int result = manager.FP_EnrollStart(disk, kSlot);
    uint8_t progress = pssd::kEnrollNoNews;
    for (int poll = 0; poll < kMostPolls && result == kSuccess && progress != pssd::kEnrollComplete; ++poll) {
        result = manager.FP_EnrollState(disk, &progress);
    }
    return progress == pssd::kEnrollComplete ? result : kFailure;
}

// Made means that the print and the enabled user are both gone, while "Enroll" asks for both. A
// drive with just one of the two satisfies neither, so reporting success for it fails the sweep.
Change FingerprintRemoval(const std::string& name, const Call& call) {
    return {.name = name,
            .models = {&kPortableSensor},
            .prepare = ProtectWithFinger,
            .run = Calling(call),
            .isMade = [](Drive& drive) { return !HasPrint(drive) && !IsEnabled(drive); }};
}

std::vector<Change> FingerprintChanges() {
    return {
        {.name = "Enroll",
         .models = {&kPortableSensor},
         .prepare = Protect,
         .run = Calling(Enroll),
         .isMade = [](Drive& drive) { return HasPrint(drive) && IsEnabled(drive); }},
        FingerprintRemoval("RemoveFinger", [](IPSSD& manager, uint8_t disk) { return manager.FP_Remove(disk, kSlot); }),
        FingerprintRemoval(
            "RemoveAllFingers",
            [](IPSSD& manager, uint8_t disk) { return manager.FP_Remove(disk, pssd::kAllFingerprints); }),
    };
}

// A reverted drive is empty, and taken into use again.
const Change kRevert{
    .name = "Revert",
    .models = {&kPortableTcg},
    .prepare = Lock,
    .run = Calling([](IPSSD& manager, uint8_t disk) { return manager.Revert(disk, sim::OpalDevice::kPsid); }),
    .isMade =
        [](Drive& drive) {
            // An empty password also rules out "torn", so the locking tables have to agree as
            // well. The set-up entry must be non-zero, which tells a drive taken into use again
            // from one that was merely wiped.
            const bool isInitialised = As<Tcg>(drive).opal.tables.dataStore[Tcg::kSetupState] != 0;
            return !HasUserData(drive) && StateOf(drive).password.empty() && isInitialised;
        },
    .erases = true};

TEST_P(ChangeSweep, ReportsOnlyWhatHappenedAndHarmsNothing) {
    Sweep();
}

// The three instantiations run the same test body under prefixes of their own, which keeps their
// test names apart.
INSTANTIATE_TEST_SUITE_P(Ownership, ChangeSweep, testing::ValuesIn(OnTheirModels(OwnershipChanges())),
                         testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Fingerprints, ChangeSweep, testing::ValuesIn(OnTheirModels(FingerprintChanges())),
                         testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Psid, ChangeSweep, testing::ValuesIn(OnTheirModels({kRevert})),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace ostrivan::test

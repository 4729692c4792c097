/*
 * Calls the manager's fingerprint functions against a simulated reader and checks their codes, the
 * slots' names and the commands that reach the drive. FP_EnrollStart picks the slot, and polling
 * with FP_EnrollState carries the enrolment on and names the slot at its end. The reader's prints
 * and the names are kept apart, so several tests make one side fail and look at the other.
 */
#include "sim/portable/pci_portable_drive.h"
#include "tests/features/portable/manager_fixture.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using Reader = sim::portable::FingerprintReader;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr sim::Opcode ReaderCommand(Reader::Request request) {
    return sim::portable::VendorCommand(0xF0, request);
}

class Fingerprints : public PortableManagerTest {
protected:
    // The fingerprint functions run only in mode 3, which needs a password. The drive is connected
    // by then, as members are initialized before this body runs.
    Fingerprints() { drive.SetPassword("word"); }

    int Poll() {
        // 99 is no progress that the manager reports, so an output left unwritten would show.
        uint8_t progress = 99;
        EXPECT_EQ(manager->FP_EnrollState(kDisk, &progress), 1);
        return progress;
    }

    // The names of the slots in use, "" for the others.
    std::vector<std::string> Slots() {
        std::vector<std::string> names;
        for (const FingerprintEntry& entry : State().Fingerprints) names.push_back(entry.Enabled ? entry.Name : "");
        return names;
    }

    // Once the reader has got that command, the drive opens a session and refuses the first request in it.
    void RefuseTcgAfter(Reader::Request request) {
        drive.Observe([this, request](const sim::Command& command) {
            if (command.opcode == ReaderCommand(request)) drive.opal.RefuseExchange(2);
        });
    }

    sim::TcgPortableDrive& drive = Connect({.model = kSensorModel});
};

TEST_F(Fingerprints, ReportsEachStatusOfAnEnrolmentOnceAndNamesTheSlot) {
    drive.reader.afterEnroll = {65};
    ASSERT_EQ(manager->FP_EnrollStart(kDisk, 2), 1);
    EXPECT_EQ(Poll(), 1);

    // Forgets the commands so far, so that the count below is that of a single poll.
    drive.ForgetReceived();
    const auto before = computer.clock.Paused();
    EXPECT_EQ(Poll(), 0);
    // The status is still 65, which has been reported. The poll asks ten times over one second of
    // simulated time, sees nothing new and gives 0.
    EXPECT_THAT(drive.Received(ReaderCommand(Reader::kStatus)), SizeIs(10));
    EXPECT_EQ(computer.clock.Paused() - before, 1s);

    // Status 5 gives 2, then 8, 6 and 7 give 1 each, and 9 ends the enrolment with 3. The 64 after
    // it adds nothing and gives 0, though on its own it gives 3 as well.
    drive.reader.statuses = {5, 8, 6, 7, 9, 64};
    for (const int progress : {2, 1, 1, 1, 3, 0}) EXPECT_EQ(Poll(), progress);
    EXPECT_THAT(Slots(), ElementsAre("", "", "Fingerprint 2", ""));
    EXPECT_TRUE(anyFingerprint);

    drive.reader.afterEnroll = {64};
    // Starting again must forget the last status, or this 64 would pass for one already reported.
    ASSERT_EQ(manager->FP_EnrollStart(kDisk, 0), 1);
    EXPECT_EQ(Poll(), 3) << "the same status as the last enrolment's";
}

TEST_F(Fingerprints, CancelsAnEnrolmentThatTheSensorGaveUp) {
    drive.reader.afterEnroll = {3};
    ASSERT_EQ(manager->FP_EnrollStart(kDisk, 1), 1);
    EXPECT_EQ(Poll(), 4);
    // The poll itself sends the cancel; the caller did not ask for it.
    EXPECT_THAT(drive.Received(ReaderCommand(Reader::kCancel)), SizeIs(1));

    drive.reader.statuses = {5};
    drive.Inject({.on = ReaderCommand(Reader::kStatus), .nth = 3});
    uint8_t progress = 99;
    // A status that cannot be read fails the whole poll and leaves the caller's progress
    // untouched.
    EXPECT_EQ(manager->FP_EnrollState(kDisk, &progress), 19);
    EXPECT_EQ(progress, 99);
}

TEST_F(Fingerprints, NamesNoSlotForAnEnrolmentThatItDidNotStart) {
    drive.reader.statuses = {64};
    // The reader reports a finished enrolment, but without FP_EnrollStart the manager knows no
    // slot to name.
    EXPECT_EQ(Poll(), 3);
    EXPECT_THAT(Slots(), ElementsAre("", "", "", ""));
    EXPECT_FALSE(anyFingerprint);
}

TEST_F(Fingerprints, RemovesOneOrAll) {
    for (const size_t slot : {0, 1, 3}) drive.AddFingerprint(slot, "finger");
    // Slot 2 is empty: removing it succeeds without a command to the reader.
    EXPECT_EQ(manager->FP_Remove(kDisk, 2), 1);
    EXPECT_THAT(drive.Received(ReaderCommand(Reader::kRemove)), IsEmpty());
    EXPECT_EQ(manager->FP_Remove(kDisk, 0), 1);
    EXPECT_THAT(Slots(), ElementsAre("", "finger", "", "finger"));

    // When the reader fails, the names must stay, so they are cleared only after its removal has
    // succeeded. The fault strikes once, so the same call then works.
    drive.Inject({.on = ReaderCommand(Reader::kRemove)});
    EXPECT_EQ(manager->FP_Remove(kDisk, 127), 21);
    EXPECT_THAT(Slots(), ElementsAre("", "finger", "", "finger"));

    EXPECT_EQ(manager->FP_Remove(kDisk, 127), 1);
    EXPECT_THAT(Slots(), ElementsAre("", "", "", ""));
    EXPECT_THAT(drive.reader.prints, testing::Each(false));
}

TEST_F(Fingerprints, FailsWhenTheSlotCouldNotBeSwitched) {
    drive.reader.afterEnroll = {4};
    ASSERT_EQ(manager->FP_EnrollStart(kDisk, 2), 1);
    // The refusal begins after the reader has given its status, so the enrolment is over and only
    // the naming fails.
    RefuseTcgAfter(Reader::kStatus);
    uint8_t progress = 0;
    EXPECT_EQ(manager->FP_EnrollState(kDisk, &progress), 22);
    EXPECT_THAT(Logged(), HasSubstr("Failed to set fingerprint name"));

    drive.AddFingerprint(0, "thumb");
    drive.AddFingerprint(3, "index");
    RefuseTcgAfter(Reader::kRemove);
    EXPECT_EQ(manager->FP_Remove(kDisk, 0), 22);
    // Slot 0 meets the refusal and keeps its name. The loop goes on to slot 3 all the same, and
    // the call still reports the failure.
    EXPECT_EQ(manager->FP_Remove(kDisk, 127), 22);
    EXPECT_THAT(Slots(), ElementsAre("thumb", "", "", "")) << "the other slots are still cleared";
}

TEST_F(Fingerprints, RefusesASlotThatDoesNotExist) {
    // The slots are 0 to 3: 4 is the first past the end and 255 the largest that the type holds.
    // Both are refused before anything is sent.
    for (const uint8_t slot : {4, 255}) {
        EXPECT_EQ(manager->FP_EnrollStart(kDisk, slot), 18);
        EXPECT_EQ(manager->FP_Remove(kDisk, slot), 21);
        EXPECT_EQ(manager->FP_SetName(kDisk, slot, "thumb"), 22);
    }
    EXPECT_THAT(drive.Received(sim::Protocol::kVendor), IsEmpty());
}

using WithoutSensor = PortableManagerTest;

TEST_F(WithoutSensor, ListsNoSlotsAndDoesNotClaimARemoval) {
    Connect().SetPassword("word");
    EXPECT_THAT(State().Fingerprints, IsEmpty());
    // An empty slot counts as removed on a drive with a sensor, but here there is no slot at all,
    // so it is a failure.
    EXPECT_EQ(manager->FP_Remove(kDisk, 0), 21);
    EXPECT_EQ(manager->FP_Remove(kDisk, 127), 21);
}

TEST_F(WithoutSensor, ASensorModelWhoseBridgeKnowsNoSlotsStillGivesItsState) {
    Connect<sim::PciPortableDrive>({.model = kSensorModel});
    // State also expects GetState to return 1, so the failed slot query is logged but does not
    // fail the state.
    EXPECT_THAT(State().Fingerprints, IsEmpty());
    EXPECT_THAT(Logged(), HasSubstr("Failed to get fingerprint status"));
}

}  // namespace
}  // namespace ostrivan::test

// The modes, down to the drive's low-power mode, the partition table and the caching feature.
#include "sim/caching_feature.h"
#include "sim/diskpart.h"
#include "tests/features/optimization/optimization_test.h"

namespace ostrivan::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Adds a volume on disk 0 and drives the feature by two commands: Read() sends 14, Set() sends 15.
// Both return the mode and four attributes as numbers, in the order of the names in Summary(),
// ready for one ElementsAre.
class Modes : public OptimizationTest {
protected:
    sim::Volume& AddVolume(sim::Drive& drive, uint64_t freeBytes, uint32_t protection = 0) {
        auto& volume = sim::AddVolume(drive, {.letter = L'D', .protectionStatus = protection});
        volume.SetFreeBytes(freeBytes);
        return volume;
    }

    // The mode, then the attributes of full power, caching, TRIM and over-provisioning.
    std::vector<int> Summary(const std::string& request) {
        // Kept for the test after the call, which reads devType and the fail reasons from it. The
        // next Read() or Set() overwrites it.
        info = Ask(request)["POMODE"];
        std::vector<int> values;
        for (const char* name : {"poMode", "attr_FullPowerMode", "attr_tarvo", "attr_Trim", "attr_OP"}) {
            values.push_back(info[name].asInt());
        }
        return values;
    }

    std::vector<int> Read() { return Summary(Request(14)); }
    std::vector<int> Set(int mode, const char* custom = "null") {
        return Summary(Format(R"({"PO_CMD_TYPE":15,"PO_DISK_INDEX":0,"MODE":%d,"CUSTOM":%s})", mode, custom));
    }

    sim::Diskpart& diskpart = sim::DiskpartOf(computer);
    Json::Value info;
};

TEST_F(Modes, ALowPowerDriveGoesThroughEveryPreset) {
    AddVolume(AddLowPowerDrive(), 40 * sim::kGiB);
    windows.trimEnabled = false;
    Start();

    // In replies attr_Trim is 2 with TRIM off and 3 with it on. A drive without the caching switch
    // shows 1 in attr_tarvo.
    EXPECT_THAT(Read(), ElementsAre(4, 2, 1, 2, 2));
    EXPECT_EQ(info["devType"], 1);
    // A set that switches the power mode answers 6 or 5 for it, and mode 4; the read after it
    // gives 3 or 2, and the preset itself.
    EXPECT_THAT(Set(1), ElementsAre(4, 6, 1, 3, 3));
    EXPECT_THAT(Read(), ElementsAre(1, 3, 1, 3, 3));
    EXPECT_THAT(Set(2), ElementsAre(4, 5, 1, 3, 2));
    EXPECT_THAT(Read(), ElementsAre(2, 2, 1, 3, 2));

    EXPECT_EQ(Send(Request(16)), 1);
    EXPECT_EQ(serviceMessages.NextText(), R"({"param":{"DISK_INDEX":0,"HOME_CMD_TYPE":13,"mode":2},)"
                                          R"("to":"{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}"})"
                                          "\n");
    EXPECT_THAT(replies.TakeAll(), IsEmpty());

    EXPECT_THAT(Set(3), ElementsAre(3, 2, 1, 3, 3));
    EXPECT_THAT(Set(3), ElementsAre(3, 2, 1, 3, 3));
    // In a request, attr_Trim 2 asks for TRIM off. Over-provisioning is not named, so it stays at
    // 3 without a resize.
    EXPECT_THAT(Set(4, R"({"attr_Trim":2})"), ElementsAre(4, 2, 1, 2, 3));
    // A tenth of 100 GiB is 10240 MiB. Set(1) shrinks, Set(2) gives the space back and the first
    // Set(3) shrinks again; the second finds the reserve in place.
    EXPECT_THAT(diskpart.Resizes(),
                ElementsAre("shrink desired=10240", "extend disk=0 size=10240", "shrink desired=10240"));
}

TEST_F(Modes, ReservesNoMoreThanCanBeHadAndNeverNothing) {
    AddVolume(AddLowPowerDrive(), 4 * sim::kGiB);
    Start();

    // Each injected answer serves one query. 512 KB is less than the one MiB that diskpart counts
    // in, so it ends in a failure too, without a resize.
    const std::pair<const wchar_t*, int> answers[] = {{L"Error: run Chkdsk", -9}, {L"Reclaimable: 512 KB", -15}};
    for (const auto& [answer, result] : answers) {
        diskpart.Inject({.on = "shrink querymax", .prints = answer});
        EXPECT_THAT(Set(3), ElementsAre(2, 2, 1, 3, 2));
        EXPECT_EQ(info["op_failReason"], result);
    }
    EXPECT_THAT(diskpart.Resizes(), IsEmpty());

    // A tenth of the disk would be 10240 MiB, but only 4 GiB are free, so 4096 is asked for.
    EXPECT_THAT(Set(3), ElementsAre(3, 2, 1, 3, 3));
    EXPECT_THAT(diskpart.Resizes(), ElementsAre("shrink desired=4096"));
}

TEST_F(Modes, AreAppliedOnlyToADiskThatIsNamedExactly) {
    AddVolume(AddLowPowerDrive(), 40 * sim::kGiB);
    Start();

    // A missing index, 256 cut to a byte and false would each turn into 0, which is a disk that
    // exists.
    for (const char* index : {"", R"(,"PO_DISK_INDEX":256)", R"(,"PO_DISK_INDEX":false)"}) {
        EXPECT_EQ(Send(Format(R"({"PO_CMD_TYPE":15,"MODE":3%s})", index)), 2) << index;
        EXPECT_EQ(replies.Next()["ERR_TYPE"], 1) << index;
    }
    EXPECT_THAT(diskpart.Scripts(), IsEmpty());
}

TEST_F(Modes, AFailedSwitchKeepsItsAttributeAndGivesItsReason) {
    auto& drive = AddLowPowerDrive();
    AddVolume(drive, 100 * sim::kMiB);
    windows.trimEnabled = windows.trimCanChange = false;
    Start();
    drive.Inject({.on = sim::snt::kSecurityOut, .nth = 2});  // the first one asks for the state

    // The three switches fail independently, each with its own reason. With only 100 MiB free,
    // diskpart is not even asked.
    EXPECT_THAT(Set(1), ElementsAre(4, 2, 1, 2, 4));
    EXPECT_EQ(info["fpm_failReason"], 2);
    EXPECT_EQ(info["trim_failReason"], 1);
    EXPECT_EQ(info["op_failReason"], -15);
    EXPECT_THAT(diskpart.Scripts(), IsEmpty());
}

TEST_F(Modes, ACachingDriveSwitchesCachingInPlaceOfFullPower) {
    AddVolume(computer.Add<sim::SataDrive>(), 100 * sim::kGiB);
    computer.Add<sim::SataDrive>();
    Start();
    service.GetDIM()->SetDiskNote(0, 1, nullptr);

    EXPECT_THAT(Read(), ElementsAre(2, 1, 2, 3, 2));
    EXPECT_EQ(info["devType"], 2);
    EXPECT_THAT(Set(1), ElementsAre(4, 1, 6, 3, 3));
    EXPECT_THAT(Read(), ElementsAre(1, 1, 3, 3, 3));
    EXPECT_THAT(Set(3), ElementsAre(4, 1, 7, 3, 3));

    // Caching is asked for on disk 1, while the sets that follow name disk 0. After the two with
    // forceDisableTarvo no drive is cached.
    Ask(Request(8, 1));
    EXPECT_THAT(Set(3, R"({"forceDisableTarvo":1})"), ElementsAre(3, 1, 5, 3, 3));
    EXPECT_THAT(Set(4, R"({"forceDisableTarvo":1})"), ElementsAre(4, 1, 7, 3, 3));
    EXPECT_FALSE(sim::CachingFeatureOf(computer).cached);
}

TEST_F(Modes, APlainDriveHasOnlyTheTrimSwitch) {
    AddVolume(computer.Add<sim::SataDrive>(), 100 * sim::kGiB, /*protection=*/2);
    windows.trimEnabled = false;
    Start();

    // Mode 5 stays whatever is set: the preset changes nothing, not even TRIM, and of the custom
    // attributes only TRIM takes effect, going from 2 to 3.
    EXPECT_THAT(Set(1), ElementsAre(5, 1, 1, 2, 2));
    EXPECT_THAT(Set(4, R"({"attr_Trim":1,"attr_OP":1,"attr_tarvo":1})"), ElementsAre(5, 1, 1, 3, 2));
    EXPECT_EQ(Ask(Request(14)), Parsed(R"({"RESP_TYPE":11,"DEVICE_INDEX":0,"IS_DRIVE_LOCKED":false,
        "IS_ANY_ONE_VOLUME_LOCKED":true,"IS_ALL_VOLUMES_LOCKED":true,"POMODE":{"poMode":5,"devType":0,
        "attr_FullPowerMode":1,"attr_tarvo":1,"attr_Trim":3,"attr_OP":2,"hasManualTrim":false,
        "fpm_failReason":0,"trim_failReason":0,"op_failReason":1,"tarvo_failReason":
        {"TARVO_RES_VAL":0,"TARVO_RES_INDEX":0,"TARVO_RES_SN":"","TARVO_RES_DESC":"","TARVO_ECODE":0}}})"));
}

}  // namespace
}  // namespace ostrivan::test

// Every kind of drive answers the scan and each reading operation with seeded garbage. Nothing may crash, throw, hang,
// write to the drive or leave a handle open; and once the drive talks sense again, it must read as it did before.
#include <sstream>

#include "common/text.h"
#include "interfaces/storage/block_access.h"
#include "interfaces/storage/device_info.h"
#include "interfaces/storage/drive_authentication.h"
#include "interfaces/storage/low_power_mode.h"
#include "interfaces/storage/optimization_info.h"
#include "interfaces/storage/security_checks.h"
#include "interfaces/storage/smart_info.h"
#include "sim/volume.h"
#include "tests/support/simulated_test.h"
#include "tests/system/faults/scene.h"

namespace ostrivan::test {
namespace {

using namespace models;

// What a reading gave. Writing it down also follows every pointer that it handed out.
class Notes {
public:
    // Values are written from left to right, but the arguments of one call are evaluated in no
    // fixed order. A call that fills something therefore needs a statement of its own before the
    // one that notes what it filled, as GetLogList does before log.size().
    template <class... Values>
    void Add(const Values&... values) {
        (Write(values), ...);
    }
    std::string Text() const { return text_.str(); }

private:
    // Streaming a null char pointer is undefined, so null is written as a word. The bar after each
    // value keeps neighbours apart: 1 and 23 give "1|23|", 12 and 3 give "12|3|".
    void Write(const char* text) { text_ << (text ? text : "null") << '|'; }
    void Write(const std::string& text) { text_ << text << '|'; }
    // The plus promotes a uint8_t to int, so that 7 is written as the digit and not as a control
    // character.
    void Write(std::integral auto number) { text_ << +number << '|'; }

    std::ostringstream text_;
};

void ReadDisks(Scene& scene, Notes& notes) {
    IDIM& disks = scene.DiskInfo();
    notes.Add(scene.ReadDisks());
    notes.Add(disks.GetIntfTypeOfDev(scene.disk), disks.UpdateSMARTInfo(scene.disk));
    if (const Owned<IDIComm> disk(disks.GetNewDiskInfo_Common(scene.disk)); disk) {
        notes.Add(disk->GetTotalSectors(), disk->IsTcgLocked(), disk->GetVolumes()->size());
    }
}

void ReadIdentity(Scene& scene, Notes& notes) {
    const auto info = scene.Create<IKivDevInfo>();
    if (!info) return;
    notes.Add(info->Execute());
    notes.Add(info->GetSerialNumber(), info->GetModelName(), info->GetFirmwareRevision(), info->GetBufferCode(),
              info->GetVendorName(), info->GetModelFamily(), info->GetLogicalSectorSize(), info->GetTotalSectors());
    notes.Add(info->GetBBVersion());
}

// The scan may take the drive for another kind, so what it listed is put to use.
void ScanAndIdentify(Scene& scene, Notes& notes) {
    if (scene.Scan()) ReadIdentity(scene, notes);
}

void ReadSmart(Scene& scene, Notes& notes) {
    const auto smart = scene.Create<IKivDevSMARTInfo>();
    if (!smart) return;
    notes.Add(smart->Execute());
    notes.Add(smart->GetSmartJson(), smart->GetTotalBytesWritten(), smart->GetHealthState(),
              smart->GetWearHealthState(), smart->GetTemperature(), smart->IsDataValid());
    for (int column = 0; column < smart->GetColumnCount(); ++column) {
        notes.Add(smart->GetColumnTitle(column));
        for (int row = 0; row < smart->GetRowCount(); ++row) {
            // Zeroed for each cell, so that a GetCell that writes nothing is noted as an empty
            // text and not as what the last cell left.
            char cell[64] = {};
            smart->GetCell(row, column, cell, sizeof cell);
            notes.Add(std::string(cell));
        }
    }
}

void ReadSelfTest(Scene& scene, Notes& notes) {
    const auto test = scene.Create<IKivDevSmartSelfTest>();
    if (!test) return;
    std::vector<SelfTestLogEntry> log;
    // These start at zero because a call that fails may leave them alone, and two undisturbed
    // readings must give the same notes.
    uint8_t status = 0, percent = 0;
    int32_t shortSeconds = 0, extendedSeconds = 0;
    notes.Add(test->GetLogList(&log));
    notes.Add(test->GetLatestExeStatus(&status));
    notes.Add(test->GetProgPercentage(&percent));
    notes.Add(test->GetExpectedTime(&shortSeconds, &extendedSeconds));
    notes.Add(test->IsTestInProgress(), log.size(), status, percent, shortSeconds, extendedSeconds);
    // Checked under garbage too, when the drive may claim more entries than the object's own
    // limit.
    EXPECT_LE(log.size(), test->GetMaxLogCount());
}

void ReadSecurity(Scene& scene, Notes& notes) {
    IObrick& security = *scene.security;
    notes.Add(security.CheckClass0Status(scene.disk));
    notes.Add(security.CheckTCGLockStatus(scene.disk));
    notes.Add(security.CheckEDriveStatus(scene.disk));
    const auto& status = *security.GetSecurityStatus();
    notes.Add(+status.class0, +status.tcgLock, +status.eDrive, scene.revert->CheckPSIDRevertSupported());
}

void ReadAuthentication(Scene& scene, Notes& notes) {
    const auto authentication = scene.Create<IKivDevSSDAuth>();
    if (!authentication) return;
    authentication->SetAuthData(RandomBytes(512));
    notes.Add(authentication->Execute());
    notes.Add(ToHex(*authentication->GetAuthData()));
}

void ReadOptimizationFacts(Scene& scene, Notes& notes) {
    if (const auto info = scene.Create<IKivDevInfo4PO>()) {
        notes.Add(info->RetrieveInfo());
        notes.Add(info->IsTrimSupported(), info->IsLocked());
    }
    if (const auto power = scene.Create<IKivLowPowerMode>()) {
        bool offered = false;
        notes.Add(power->CheckLPMStatus(&offered));
        notes.Add(offered);
    }
}

// With the geometry that the drive has just claimed.
void ReadSectors(Scene& scene, Notes& notes) {
    constexpr uint64_t kSectors = 64;
    scene.diagnosis->SetScanRange(kSectors, 0);
    notes.Add(scene.diagnosis->RetrieveDiskInfo());
    notes.Add(scene.diagnosis->ExecReadScan(/*segments=*/2));
}

void ReadPartitions(Scene& scene, Notes& notes) {
    notes.Add(scene.partitions->AnalyzeVolume(scene.drive.number, /*queryShrinkLimits=*/false));
    notes.Add(scene.partitions->GetDiskSize(), scene.partitions->GetMaxOPSize());
    for (const PartitionRecord& record : *scene.partitions->GetPartitionList()) notes.Add(record.length);
}

void ReadPortableState(Scene& scene, Notes& notes) {
    PSSDState state;
    bool anyFingerprint = false;
    uint32_t rbuf = 0;
    notes.Add(scene.portable->GetState(scene.disk, &state, &anyFingerprint));
    notes.Add(scene.portable->GetRbuf(scene.disk, &rbuf));
    notes.Add(state.Mode, state.ImageVersion, state.MasterUserName, state.Fingerprints.size(), rbuf);
}

// These make use of what the drive says: a nonce, a public key, a session's numbers.
void ReadVerdictOnCredentials(Scene& scene, Notes& notes) {
    const auto ssd = scene.Create<IKiv_PortableSSD>();
    if (!ssd || ssd->Init(false) != kSuccess) return notes.Add("no object");
    notes.Add(ssd->CheckStatus());
    notes.Add(ssd->ValidatePassword("word"));
    notes.Add(ssd->CheckPSID(std::string(kPsidLength, 'W')));
    notes.Add(ssd->GetModelName(), ssd->GetSerialNumber(), ssd->GetFirmwareVersion());
}

// One row of the sweep. For each request that the reading sends, seeds is the number of faults
// made per density: with three densities the default of 4 gives 12 faults a request, and the 1 of
// "disk information" gives 3.
struct Reading {
    const char* name;
    void (*read)(Scene&, Notes&);
    int seeds = 4;
};

constexpr Reading kReadings[] = {
    {"scan", ScanAndIdentify},
    {"disk information", ReadDisks, 1},
    {"identity", ReadIdentity},
    {"SMART", ReadSmart},
    {"self-test", ReadSelfTest},
    {"security", ReadSecurity},
    {"authentication", ReadAuthentication},
    {"optimization", ReadOptimizationFacts},
    {"read scan", ReadSectors},
    {"partitions", ReadPartitions},
    {"portable state", ReadPortableState},
    {"credentials", ReadVerdictOnCredentials},
};

// Pure garbage seldom gets past the first check of an answer, so some answers are only partly spoilt.
constexpr uint32_t kDensities[] = {1, 8, 64};
// A reading that sends this many commands is going round in circles.
constexpr int kMostCommands = 20'000;

void Prepare(sim::Drive& drive) {
    sim::AddVolume(drive, {}, {.length = 10 * sim::kGiB});
}

// One drive model with one scene, shared by all the readings of a test, so what a spoilt reading
// leaves behind meets the next one. The observer is installed in the constructor's body, when
// commands_, declared after scene, has been initialised.
class Garbage : public SimulatedTest, public testing::WithParamInterface<const Model*> {
protected:
    Garbage() {
        scene.drive.Observe([this](const sim::Command&) {
            // Turns an endless loop into a failed check: command 20,000 unplugs the drive, and
            // Read then finds that the count is no longer below the limit. The equality makes the
            // unplugging happen at most once per reading.
            if (++commands_ == kMostCommands) scene.drive.Unplug();
        });
    }

    std::string Read(const Reading& reading) {
        commands_ = 0;
        // Comes before the reading, so that the request count that Sweep takes afterwards covers
        // this reading alone.
        scene.drive.ForgetReceived();
        Notes notes;
        reading.read(scene, notes);
        EXPECT_LT(commands_, kMostCommands);
        EXPECT_EQ(scene.computer.OpenHandles(), 0);
        return notes.Text();
    }

    // Spoils each answer of the reading, by turns alone and with all that follow. Gives how often that showed.
    int Sweep(const Reading& reading) {
        const std::string truth = Read(reading);
        const int requests = scene.drive.RequestCount();

        int noticed = 0;
        for (const sim::Fault& fault : Faults(requests, reading.seeds)) {
            SCOPED_TRACE(Format("%s: request %d, %d times, seed %u, one byte in %u", reading.name, fault.nth,
                                fault.times, fault.seed, fault.spoilsOneIn));
            scene.drive.Inject(fault);
            // A difference is counted and not failed, since garbage may rightly change what a
            // reading gives.
            noticed += Read(reading) != truth;
            // Up to the spoilt request the reading takes its undisturbed course, so the fault has
            // to be reached.
            EXPECT_GT(scene.drive.FaultsFired(), 0);
            // A fault that strikes for good would otherwise spoil the readings that follow,
            // including the closing one that must give the truth again.
            scene.drive.ClearFaults();
        }
        EXPECT_EQ(Read(reading), truth) << reading.name;
        return noticed;
    }

    // Makes requests x 3 x seeds faults. seed_ runs on from one reading to the next, and its
    // parity decides how long a fault lasts: the first fault has seed_ 1, strikes once and starts
    // at seed 4096; the second has seed_ 2, strikes for good and starts at 8192. The increment in
    // times comes before the use in seed because a braced list is evaluated in order.
    std::vector<sim::Fault> Faults(int requests, int seeds) {
        std::vector<sim::Fault> faults;
        for (int nth = 1; nth <= requests; ++nth) {
            for (const uint32_t density : kDensities) {
                for (int round = 0; round < seeds; ++round) {
                    faults.push_back({.effect = sim::Effect::kGarbage,
                                      .nth = nth,
                                      .times = ++seed_ % 2 ? 1 : sim::kForever,
                                      .seed = seed_ << 12,  // each further answer takes the next seed
                                      .spoilsOneIn = density});
                }
            }
        }
        return faults;
    }

    Libraries libraries;
    Scene scene{libraries, *GetParam(), Prepare};

private:
    std::atomic<int> commands_ = 0;
    uint32_t seed_ = 0;
};

TEST_P(Garbage, NoReadingCrashesHangsOrWrites) {
    // Ends the test on failure, since the readings create their objects for the drive that this
    // scan lists.
    ASSERT_TRUE(scene.Scan());
    int noticed = 0;
    for (const Reading& reading : kReadings) noticed += Sweep(reading);

    EXPECT_GT(noticed, 0) << "no garbage reached the product";
    EXPECT_TRUE(HasUserData(scene.drive));
    // The set-up accounts for one written sector; a second would be a write by one of the
    // readings.
    EXPECT_EQ(scene.drive.sectors.WrittenCount(), 1u);
}

// The prefix is empty, so a test is told apart by its model's name alone, and these names must
// differ.
INSTANTIATE_TEST_SUITE_P(, Garbage,
                         testing::Values(&kSata, &kSataOverSat, &kUsb, &kScsi, &kNvmeInbox, &kNvmeMaker, &kNvmeRaid,
                                         &kNvmeUnknown, &kNvmeWithoutTunnel, &kNvmeWithOnlyScsi, &kNvmeBridge,
                                         &kPortableSensor, &kPortablePci, &kPortableHashed, &kPortablePlain),
                         [](const auto& info) { return info.param->name; });

}  // namespace
}  // namespace ostrivan::test

// The operations that change a drive inside the computer, under every mishap.
#include <set>

#include "interfaces/storage/firmware_update.h"
#include "sim/ata/ata_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/volume.h"
#include "tests/system/faults/change_sweep.h"

namespace ostrivan::test {
namespace {

using namespace models;
using sim::AtaDrive;
using sim::Drive;
using sim::kGiB;
using sim::NvmeDrive;

const std::vector kAtaRoads{&kSata, &kSataOverSat};
const std::vector kNvmeRoads{&kNvmeInbox, &kNvmeMaker, &kNvmeRaid};

// Firmware, in a few pieces.

const Bytes kAtaImage = RandomBytes(3 * 512);

// The returned function owns a copy of the image, since the update object is handed a bare pointer
// that has to stay good until Execute is done. Pointer and size are set separately, both before
// Execute.
auto Flash(const Bytes& image) {
    return [image](Scene& scene) {
        const auto update = scene.Create<IKivDevFWUpdate>();
        if (!update) return false;
        update->SetFWImage(image.data());
        update->SetFWImageSize(static_cast<uint32_t>(image.size()));
        return update->Execute() == kSuccess;
    };
}

Change NvmeFirmware(const std::string& name, uint8_t minorVersion, const Bytes& image) {
    // Reads what the drive has committed. Empty counts as sound, for an update that stopped before
    // the commit; an image that is neither empty nor the whole new one does not.
    const auto committed = [](Drive& drive) { return As<NvmeDrive>(drive).firmwareSlots.committedImage; };
    return {.name = name,
            .models = kNvmeRoads,
            .prepare = [=](Drive& drive) { As<NvmeDrive>(drive).controller.identity.minorVersion = minorVersion; },
            .run = Flash(image),
            .isMade = [=](Drive& drive) { return committed(drive) == image; },
            .isSound = [=](Drive& drive) { return committed(drive).empty() || committed(drive) == image; }};
}

// Revert.

Change Revert(const std::string& name, void (*secure)(sim::NvmeSecurity&)) {
    // The revert is made when the user's data are gone, so erases is set and RunAndCheck skips its
    // check for them. The three steps of the run stop at the first that fails.
    return {.name = name,
            .models = kNvmeRoads,
            .prepare = [=](Drive& drive) { secure(As<NvmeDrive>(drive).security); },
            .run =
                [](Scene& scene) {
                    return scene.revert->CheckPSIDRevertSupported() &&
                           scene.revert->SetPSID(sim::OpalDevice::kPsid) == kSuccess &&
                           scene.revert->PerformPSIDRevert() == kSuccess;
                },
            .isMade = [](Drive& drive) { return !HasUserData(drive); },
            .erases = true};
}

// Recovery. Of three sectors that the scan finds bad, one reads again by the time of the recovery.

constexpr uint64_t kBadSectors[] = {700, 5000};
constexpr uint64_t kHealedSector = 4096;  // it holds the user's data

const Model kSmallInbox{"NvmeInbox", R"({"kind":"nvme","capacity":4194304})"};
const Model kSmallMaker{"NvmeMaker", R"({"kind":"nvme","driver":"maker","capacity":4194304})"};

bool ScanForBadSectors(Scene& scene) {
    sim::Sectors& sectors = scene.drive.sectors;
    // Damaged here and not in prepare, so that the scan sees this sector bad and the recovery does
    // not: writing its own content back makes it readable and keeps the user's data. The scan has
    // to report 3 sectors, the two of kBadSectors and this one, or the lead-in fails.
    sectors.Damage(kHealedSector);
    scene.diagnosis->SetScanRange(sectors.Count(), 0);
    if (!scene.ReadDisks() || scene.diagnosis->ExecReadScan(4) != kSuccess) return false;

    std::vector<DIS_ExecResult> found;
    scene.diagnosis->GetReadScanErrList(scene.disk, &found);
    return found.size() == std::size(kBadSectors) + 1 && sectors.Write(kHealedSector, sectors.Peek(kHealedSector));
}

// isMade asks for the two lasting bad sectors to be readable again. isSound limits the written
// sectors to 3: the one with the user's data and those two. Anything beyond would be a good sector
// overwritten.
const Change kRecovery{
    .name = "Recovery",
    .models = {&kSmallInbox, &kSmallMaker},
    .prepare =
        [](Drive& drive) {
            for (const uint64_t lba : kBadSectors) drive.sectors.Damage(lba);
        },
    .leadIn = ScanForBadSectors,
    .run = [](Scene& scene) { return scene.diagnosis->RecovReadScanErr(scene.disk) == kSuccess; },
    .isMade =
        [](Drive& drive) {
            return std::ranges::none_of(kBadSectors, [&](uint64_t lba) { return drive.sectors.IsDamaged(lba); });
        },
    .isSound = [](Drive& drive) { return drive.sectors.WrittenCount() <= 1 + std::size(kBadSectors); }};

// Partitions. The reserve is what lies behind the one volume of a 100 GiB disk.

const Model kGptDisk{"Gpt", R"({"kind":"sata","capacity":107374182400})"};
const Model kMbrDisk{"Mbr", kGptDisk.description,
                     [](Drive& drive) { sim::PartitionsOf(drive).style = PARTITION_STYLE_MBR; }};

// Whatever lies behind the last partition, rounded to the nearest GiB, so that a few MiB of
// alignment do not count: 10 GiB and 1 MiB give 10, and 2 MiB give 0. There must be at least one
// partition.
uint64_t ReserveInGiB(Drive& drive) {
    return (drive.sectors.Capacity() - sim::PartitionsOf(drive).entries.back().End() + kGiB / 2) / kGiB;
}

Change Reserve(const std::string& name, uint64_t from, uint64_t to) {
    return {
        .name = name,
        .models = {&kGptDisk, &kMbrDisk},
        .prepare =
            [=](Drive& drive) {
                // With from at 10 the volume gets 90 GiB less 2 MiB, and the rest rounds to 10.
                sim::AddVolume(drive, {.usedBytes = 20 * kGiB}, {.length = (100 - from) * kGiB - 2 * sim::kMiB});
            },
        .leadIn = [](Scene& scene) { return scene.partitions->AnalyzeVolume(scene.drive.number, true) == kSuccess; },
        .run =
            [=](Scene& scene) {
                const int number = scene.drive.number;
                return (to ? scene.partitions->SetOP(number, to * kGiB) : scene.partitions->ClearOP(number)) ==
                       kSuccess;
            },
        .isMade = [=](Drive& drive) { return ReserveInGiB(drive) == to; },
        // A change gives the old reserve back first.
        .isSound =
            [=](Drive& drive) {
                // From 10 to 5, the drive may end at 10, 0 or 5; a reserve of 7 would fail.
                return std::set<uint64_t>{from, 0, to}.contains(ReserveInGiB(drive));
            }};
}

// The eDrive switch.

bool SwitchEDriveOn(Scene& scene) {
    return scene.security->ExecuteEdriveOnOff(scene.disk, true) == data_security::kDone;
}

// Two entries may share a name because the model's name is appended to it, and the pairs still
// differ, as "EDriveOn" does on the ATA and NVMe models. In the ATA entry the switch sets bit
// 0x02: 0x01 becomes 0x03. Its isSound ORs that bit in before comparing, so 0x01 and 0x03 pass,
// while 0x00 gives 0x02 and fails.
std::vector<Change> Changes() {
    return {
        {.name = "Firmware",
         .models = kAtaRoads,
         .run = Flash(kAtaImage),
         .isMade = [](Drive& drive) { return As<AtaDrive>(drive).microcode.image == kAtaImage; }},
        NvmeFirmware("Firmware", 3, RandomBytes(3 * 4096)),
        NvmeFirmware("FirmwareOfOlder", 2, RandomBytes(1000)),
        Revert("TcgRevert", [](sim::NvmeSecurity& security) { security.opal.EnableLocking("forgotten"); }),
        Revert("Class0Revert", [](sim::NvmeSecurity& security) { security.passwordStatus = security.kPasswordLocked; }),
        kRecovery,
        Reserve("SetReserve", 0, 10),
        Reserve("ChangeReserve", 10, 5),
        Reserve("ClearReserve", 10, 0),
        {.name = "EDriveOn",
         .models = kAtaRoads,
         .prepare = [](Drive& drive) { As<AtaDrive>(drive).security.EDriveState() = 0x01; },
         .run = SwitchEDriveOn,
         .isMade = [](Drive& drive) { return As<AtaDrive>(drive).security.EDriveState() == 0x03; },
         .isSound = [](Drive& drive) { return (As<AtaDrive>(drive).security.EDriveState() | 0x02) == 0x03; },
         // Some drives take the eDrive log and abort all the same.
         .forgiven = sim::ata::kSmart},
        {.name = "EDriveOn",
         .models = kNvmeRoads,
         .run = SwitchEDriveOn,
         .isMade = [](Drive& drive) { return As<NvmeDrive>(drive).security.eDriveSupported; }},
    };
}

TEST_P(ChangeSweep, ReportsOnlyWhatHappenedAndHarmsNothing) {
    Sweep();
}

INSTANTIATE_TEST_SUITE_P(Internal, ChangeSweep, testing::ValuesIn(OnTheirModels(Changes())),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace ostrivan::test

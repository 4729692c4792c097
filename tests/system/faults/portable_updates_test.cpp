// A portable drive's shadow area, firmware and bridge firmware, on each kind of bridge and under every mishap.
#include "common/files.h"
#include "common/folders.h"
#include "tests/system/faults/change_sweep.h"
#include "tests/system/faults/portable_drives.h"

namespace ostrivan::test {
namespace {

using namespace models;
using namespace portable_drives;

constexpr size_t kShadowSize = 1 << 20;
constexpr size_t kBootSectorSize = 512;  // its disk signature is drawn anew for each drive

const Bytes kFirmware = RandomBytes(2 * 65536 + 4096);
const Bytes kBridgeFirmware = RandomBytes(300);
const Bytes kOldShadowImage(kBootSectorSize, 'o');
const Bytes kShadowImage = RandomBytes(kShadowSize);
const Bytes kShadowVersion = FromHex("56 00000102 0000 56");

int UpdateShadowArea(IPSSD& manager, uint8_t disk) {
    const std::wstring path = InModuleFolder(L"shadow.bin");
    if (!PathExists(path)) {
        Bytes file = kShadowImage;
        Append(file, kShadowVersion);
        PutFile(path, file);
    }
    return manager.Update_SArea(disk, path);
}

bool HoldsTheShadowImage(Drive& drive) {
    const Bytes& image = StateOf(drive).shadow.image;
    return image.size() == kShadowSize &&
           std::equal(image.begin() + kBootSectorSize, image.end(), kShadowImage.begin() + kBootSectorSize);
}

// A TCG drive keeps the image's state a second time, in its status record.
bool CallsItsShadowImageValid(Drive& drive) {
    const auto* tcg = dynamic_cast<Tcg*>(&drive);
    return tcg ? tcg->opal.tables.dataStore[Tcg::kImageValid] != 0 : StateOf(drive).shadow.valid;
}

void GiveOldShadowImage(Drive& drive) {
    StateOf(drive).shadow.image = kOldShadowImage;
}

std::vector<Change> Changes() {
    return {
        {.name = "ShadowArea",
         .models = kEveryBridge,
         .prepare = GiveOldShadowImage,
         .run = Calling(UpdateShadowArea),
         .isMade =
             [](Drive& drive) {
                 const auto& shadow = StateOf(drive).shadow;
                 return HoldsTheShadowImage(drive) && CallsItsShadowImageValid(drive) && shadow.valid &&
                        shadow.version == kShadowVersion;
             },
         .isSound =
             [](Drive& drive) {
                 const bool isOld = StateOf(drive).shadow.image == kOldShadowImage;
                 return isOld || HoldsTheShadowImage(drive) || !CallsItsShadowImageValid(drive);
             }},
        {.name = "Firmware",
         .models = kEveryBridge,
         .run = Calling(
             [](IPSSD& manager, uint8_t disk) { return manager.Update_FW(disk, kFirmware.data(), kFirmware.size()); }),
         .isMade = [](Drive& drive) { return StateOf(drive).firmware == kFirmware; },
         // An ATA drive has no commit: it takes the image once all of it has arrived.
         .isSound =
             [](Drive& drive) {
                 const Bytes& held = StateOf(drive).firmware;
                 return dynamic_cast<Sat*>(&drive) || held.empty() || held == kFirmware;
             }},
        {.name = "BridgeFirmware",
         .models = {&kPortableTcg, &kPortableHashed, &kPortablePlain},
         .run = Calling([](IPSSD& manager, uint8_t disk) {
             return manager.Update_BB(disk, kBridgeFirmware.data(), kBridgeFirmware.size());
         }),
         .isMade = [](Drive& drive) { return StateOf(drive).bridge->firmware == kBridgeFirmware; },
         // The configuration stays that of an untouched drive.
         .isSound =
             [](Drive& drive) {
                 return StateOf(drive).bridge->config == StateOf(*drive.computer.Drives().front()).bridge->config;
             }},
    };
}

TEST_P(ChangeSweep, ReportsOnlyWhatHappenedAndHarmsNothing) {
    Sweep();
}

INSTANTIATE_TEST_SUITE_P(Updates, ChangeSweep, testing::ValuesIn(OnTheirModels(Changes())),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace ostrivan::test

// From a downloaded package to the bytes in the drive.
#include "common/base64.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/owned.h"
#include "common/sha256.h"
#include "common/text.h"
#include "interfaces/firmware/firmware_manager.h"
#include "interfaces/version/version_manager.h"
#include "sim/ata/sata_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/support/scanned_computer.h"
#include "tests/support/simulated_test.h"
#include "tests/support/updates/packages.h"
#include "tests/support/updates/update_server.h"

namespace ostrivan::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

// A list from its lines, which are separated by "|" here.
std::string List(const std::string& lines) {
    // Every piece gets its own line end, so "@" alone becomes "@\r\n".
    std::string text;
    for (const std::string& line : Split(lines, '|')) text += line + "\r\n";
    return text;
}

std::string DigestOf(ByteView bytes) {
    return ToHex(Sha256::Of(bytes));
}

// Holds one simulated SATA drive, the scan that found it, an update server with a scriptable
// engine, and a scratch folder for packages. The Flash overloads build on each other: the shortest
// fills in version F2 and the right key, the next writes the content to the package's path, and
// the first loads the library and hands that path over.
class Firmware : public SimulatedTest {
protected:
    // The code is set before the scan, so that the scan finds the drive complete. It comes back as
    // the text "47110000" that the engine is given, and the images expected to be chosen from a
    // set end in _47.
    Firmware() {
        drive.bufferCode = {0x47, 0x11, 0x00, 0x00};
        scanned.Scan();
    }

    // The library is declared before the manager, so it is unloaded only after the manager is
    // gone. The managers and the disk objects must be handed over before the download, which looks
    // the disk up by its index.
    int Flash(const std::wstring& packagePath, const char* version, ByteView givenKey, int disk) {
        const Library library(libraryPath);
        const OwnedByDelete<IDravin> manager(Export<decltype(CreateNew_FWUMgr)>(library, "CreateNew_FWUMgr")());
        manager->SetManagers(scanned.GetKivManager(), scanned.GetDevIndexList());
        manager->SetDiskObjects(scanned.GetDIM());
        const int result =
            manager->DownloadFirmware(disk, packagePath.c_str(), version, givenKey.data(), givenKey.size());
        // Asked before the manager is released, so the engine has to be unloaded by the download
        // itself. GetModuleHandleW only looks the module up and adds no reference that would keep
        // it loaded.
        EXPECT_EQ(GetModuleHandleW(L"Crestol.dll"), nullptr) << "the engine stays loaded";
        manager->Release();
        return result;
    }

    int Flash(ByteView content, const char* version, ByteView givenKey, int disk = 0) {
        // The package lies in this folder and is unpacked beside itself, so whatever an earlier
        // call left there goes first, and the new package is written only afterwards.
        RemoveTree(folder / L"a.b");
        PutFile(package, content);
        return Flash(package, version, givenKey, disk);
    }
    int Flash(ByteView content) { return Flash(content, "F2", key); }

    // A set whose images each hold their own name.
    Bytes SetPackage(const std::string& list) const {
        Files images;
        for (const std::string name : {"FIRSTSET_47", "FIRSTSET_99", "OTHERSET_47"}) {
            images[name + ".enc"] = Encrypted(BytesOf(name), key);
        }
        // The archive of images stands where other packages carry their one image. Its entries are
        // encrypted one by one beforehand, and since each holds its own name, the digest that the
        // engine reports tells which was chosen.
        return FirmwarePackage("F2", Zip(images), key, list);
    }

    // Makes the tests use a copy of the library, beside which lies only what they put there.
    void UseOwnModuleFolder() {
        libraryPath = folder / L"Dravin.dll";
        PutFile(libraryPath, ContentOf(InModuleFolder(kFirmwareManagerLibrary)));
    }

    // Members are made in the order of their declaration, before the constructor's body, so the
    // drive exists when the body scans. In the same way the folder must stay above the package
    // path built from it.
    sim::SataDrive& drive = computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "XAB12Y", .firmware = "F1"});
    ScannedComputer scanned;
    UpdateServer server;
    ScratchFolder folder;
    const std::wstring package = folder / L"a.b\\pkg.zip";
    std::wstring libraryPath = kFirmwareManagerLibrary;
    const Bytes key = RandomBytes(32, 7);
    const Bytes image = RandomBytes(192 * 1024);

private:
    Library hashChecker_{L"Plindor.dll"};  // which a copy of the library finds only once it is loaded
};

// The image is encrypted into a package, which is zipped again as the server's download. The key
// travels as Base64 text in the offer and is decoded just before flashing.
TEST_F(Firmware, GoesFromTheServersOfferIntoTheDrive) {
    drive.microcode.completeSize = image.size();
    drive.microcode.revisionAfterUpdate = "F2";
    Json::Value members;
    members["KEY"] = Base64(key);
    members["LATESTVER"] = "F2";
    server.Offer("FWUP", server.Publish("fw.zip", Zip({{"image.zip", FirmwarePackage("F2", image, key)}})), members);
    CreateFolders(GetDataFolder());

    const Library library(kVersionManagerLibrary);
    const Owned<IVM> versions(Export<decltype(CreateNew_VM)>(library, "CreateNew_VM")());
    const UpdateRequestInfo query{.funcName = "FWUP"};
    UpdateResponseInfo offer;
    ASSERT_TRUE(versions->QueryUpdateInfo(&query, &offer));
    const std::wstring path = versions->DownloadFirmwareFromServer(Utf8ToWide(offer.url).c_str(), offer.hash);
    EXPECT_EQ(Flash(path, offer.latestVersion.c_str(), Base64Decode(offer.keyText), 0), kSuccess);

    EXPECT_EQ(drive.microcode.image, image);
    // The disk information still dates from the scan before the update, so only a new scan can
    // show the new revision.
    scanned.Scan();
    EXPECT_STREQ(scanned.GetDIM()->GetDiskInfo_Common(0)->GetFirmwareVersion(), "F2");
}

TEST_F(Firmware, FlashesOnlyTheDriveThatWasNamed) {
    auto& nvme = computer.Add<sim::NvmeDrive>();
    scanned.Scan();
    EXPECT_EQ(Flash(FirmwarePackage("F2", image, key), "F2", key, scanned.IndexOf(nvme)), kSuccess);
    EXPECT_EQ(nvme.firmwareSlots.committedImage, image);
    EXPECT_THAT(drive.microcode.image, IsEmpty());
}

TEST_F(Firmware, HandsTheEngineExactlyTheImageAndPassesItsAnswerOn) {
    // 100,001 is no multiple of any usual block or sector size, so padding left on the image or a
    // rounded length would change the digest.
    const Bytes odd = RandomBytes(100'001);
    server.ScriptEngine({.result = 0});
    EXPECT_EQ(Flash(FirmwarePackage("F2", odd, key)), 0);

    ASSERT_EQ(server.Flashes().size(), 1u);
    EXPECT_EQ(server.Flashes()[0]["sha256"], DigestOf(odd));
    EXPECT_EQ(server.Flashes()[0]["idText"], "47110000");
    EXPECT_THAT(Logged(), HasSubstr("Failed to update the firmware"));
    // A failed flash clears away the package and the list but leaves the encrypted image. With a
    // set, the test below expects that file to be gone as well.
    EXPECT_FALSE(PathExists(package) || PathExists(folder / L"a.b\\pkg\\FW\\MLST.enc"));
    EXPECT_TRUE(PathExists(folder / L"a.b\\pkg\\FW\\F2.enc"));
}

TEST_F(Firmware, ChoosesFromASetTheImageThatTheListNamesForTheDrive) {
    // This entry covers the drive XAB12Y because AB12 occurs within its model. Of its images,
    // short.bin and the one ending in _99 are passed over, and the AFW line is not used although
    // its name would fit, which leaves FIRSTSET_47 from the MFW line.
    const std::string first =
        "<SSD>|<MOD>AB12</MOD>|<CURFW>all</CURFW>|<IFW>short.bin</IFW>|<IFW>FIRSTSET_99.bin</IFW>|"
        "<AFW>OTHERSET_47.bin</AFW>|<PWR>1</PWR>|<MFW>FIRSTSET_47.bin</MFW>|</SSD>|";
    const std::string other = "<IFW>OTHERSET_47.bin</IFW>|</SSD>";
    // A later entry that covers the drive wins over an earlier one. A whole model or firmware text
    // matches in any case, as xab12y and f1 do, but a part of the model only in its own case, so
    // ab12 fails. Entries behind "@" do not count, and neither an entry with a NEWFW of nine
    // characters nor one that follows a model of 41 takes over.
    const std::pair<std::string, const char*> cases[] = {
        {first + "@", "FIRSTSET_47"},
        {first + "odd|<SSD>|<MOD>xab12y</MOD>|<CURFW>f1</CURFW>|" + other, "OTHERSET_47"},
        {first + "<SSD>|" + other, "OTHERSET_47"},  // inherits model and firmware
        {first + "<SSD>|<MOD>ab12</MOD>|" + other, "FIRSTSET_47"},
        {first + "<SSD>|<MOD>ALL</MOD>|<CURFW>F9</CURFW>|" + other, "FIRSTSET_47"},
        {first + "@|<SSD>|" + other, "FIRSTSET_47"},
        {first + "<SSD>|<NEWFW>123456789</NEWFW>|" + other, "FIRSTSET_47"},
        {first + "<SSD>|<MOD>" + std::string(41, 'M') + "</MOD>|</SSD>|<SSD>|" + other, "FIRSTSET_47"},
    };
    server.ScriptEngine({.imageSet = true, .result = kSuccess});
    for (const auto& [lines, chosen] : cases) {
        ASSERT_EQ(Flash(SetPackage(List(lines))), kSuccess) << lines;
        EXPECT_EQ(server.Flashes().back()["sha256"], DigestOf(BytesOf(chosen))) << lines;
    }
    EXPECT_FALSE(PathExists(folder / L"a.b\\pkg\\FW\\F2.enc") || PathExists(folder / L"a.b\\pkg\\FW\\F2.zip"));
}

TEST_F(Firmware, FlashesNothingFromASetWithoutASoundImageForTheDrive) {
    server.ScriptEngine({.imageSet = true});
    // In turn: a model that does not occur in the drive's, an image for another code, an entry
    // that is never closed, and an image name that contains a path.
    for (const char* lines :
         {"<SSD>|<MOD>CD34</MOD>|<IFW>FIRSTSET_47.bin</IFW>|</SSD>", "<SSD>|<IFW>FIRSTSET_99.bin</IFW>|</SSD>",
          "<SSD>|<IFW>FIRSTSET_47.bin</IFW>", "<SSD>|<IFW>12345678_47\\..\\FIRSTSET_47.bin</IFW>|</SSD>"}) {
        const LogTail log;
        EXPECT_EQ(Flash(SetPackage(List(lines))), kFirmwareBadPackage) << lines;
        EXPECT_THAT(log.Text(), HasSubstr("Failed to decrypt the file"));
    }
    // Here the content decrypts well but is no archive, which gives a file error instead of a bad
    // package.
    EXPECT_EQ(Flash(FirmwarePackage("F2", BytesOf("no archive"), key)), kFirmwareFileError);
    EXPECT_THAT(server.Flashes(), IsEmpty());
}

TEST_F(Firmware, FlashesNothingFromAPackageThatIsNotWhole) {
    const Bytes good = FirmwarePackage("F2", image, key);
    const Bytes list = Encrypted(BytesOf("@\r\n"), key);
    const Bytes encrypted = Encrypted(image, key);
    // The cut is made in the encrypted image before it is zipped, so the archive around it is
    // whole and only a check of the image itself can notice.
    const Bytes cut(encrypted.begin(), encrypted.end() - 512);
    const std::pair<const char*, Bytes> packages[] = {
        {"cut archive", Bytes(good.begin(), good.end() - 100)},
        {"no folder", Zip({{"MLST.enc", list}, {"F2.enc", encrypted}})},
        {"no list", Zip({{"FW/F2.enc", encrypted}})},
        {"cut image", Zip({{"FW/MLST.enc", list}, {"FW/F2.enc", cut}})},
        {"empty image", FirmwarePackage("F2", {}, key)},
        {"another version", FirmwarePackage("F3", image, key)},
        {"another key", FirmwarePackage("F2", image, RandomBytes(32, 8))},
    };
    for (const auto& [fault, content] : packages) EXPECT_EQ(Flash(content), kFirmwareBadPackage) << fault;
    EXPECT_THAT(server.Flashes(), IsEmpty());
}

TEST_F(Firmware, FlashesNothingForUnsoundArguments) {
    const Bytes good = FirmwarePackage("F2", image, key);
    // The version is part of the image's file name. "..\FW\F2" would lead from the FW folder back
    // to the very image that is there, so it must be refused for its form, not because a file is
    // missing.
    for (const char* version : {"..\\FW\\F2", "../FW/F2", "..", "F2\"", ""}) {
        EXPECT_EQ(Flash(good, version, key), kFirmwareBadPackage) << version;
    }
    EXPECT_EQ(Flash(good, "F2", ByteView(key).Sub(0, 16)), kFirmwareBadPackage);
    EXPECT_EQ(Flash(good, "F2", {}), kFirmwareBadPackage);
    // The only dot in this path below the scratch folder is in the folder name a.b. Cutting the
    // path at its last dot to get the folder to unpack into would give "a", which must not appear.
    PutFile(folder / L"a.b\\pkg", good);
    EXPECT_EQ(Flash(folder / L"a.b\\pkg", "F2", key, 0), kFirmwareBadPackage);
    EXPECT_FALSE(PathExists(folder / L"a"));

    EXPECT_EQ(Flash(good, "F2", key, /*disk=*/5), kFirmwareNoDisk);
    // Without disk information even disk 0, which exists, counts as no disk.
    scanned.offersDiskInfo = false;
    EXPECT_EQ(Flash(good), kFirmwareNoDisk);
    EXPECT_THAT(server.Flashes(), IsEmpty());
}

TEST_F(Firmware, LeavesThePackageAloneWithoutAnEngineOrAGenuineUnpacker) {
    // Unlike the refusals above, these must come before anything is unpacked or deleted, so the
    // package stays and no folder appears beside it.
    const auto expectRefusal = [&](int result, const char* complaint) {
        const LogTail log;
        EXPECT_EQ(Flash(FirmwarePackage("F2", image, key)), result) << complaint;
        EXPECT_THAT(log.Text(), HasSubstr(complaint));
        EXPECT_TRUE(PathExists(package) && !PathExists(folder / L"a.b\\pkg"));
    };
    server.ScriptEngine({.absent = true});
    expectRefusal(kFirmwareNoEngine, "Failed to init");
    server.ScriptEngine({});
    // From here on the library is a copy in the scratch folder. Each step below adds one more file
    // beside it, and the refusal moves on to the next thing that is missing or wrong.
    UseOwnModuleFolder();
    expectRefusal(kFirmwareNoEngine, "Failed to init");
    PutFile(folder / L"Crestol.dll", SignedModule({}));
    expectRefusal(kFirmwareNoEngine, "Failed to Load FW Update library");
    PutFile(folder / L"Crestol.dll", ContentOf(InModuleFolder(L"Crestol.dll")));
    expectRefusal(kFirmwareBadPackage, "Unzip image not exists");
    // Another version number changes the bytes of the file and with them its hash, though it is
    // otherwise the same program.
    PutFile(folder / L"Unzip.exe", WithVersion(ContentOf(InModuleFolder(L"Unzip.exe")), {9}));
    expectRefusal(kFirmwareBadPackage, "Unzip.exe hash check failed");
}

}  // namespace
}  // namespace ostrivan::test

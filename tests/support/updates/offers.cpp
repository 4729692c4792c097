/*
 * Builds up a single JSON reply in reply_ and publishes the packages that belong to it. Features
 * and the installer are listed under "COMMON", while firmware is listed in the drive's own entry
 * under "SSDLIST". List and Merge send the whole reply again as "T2" after each change, so offers
 * add up from call to call. A package is published and its query answered before the reply lists
 * it.
 */
#include "tests/support/updates/offers.h"

#include "common/folders.h"
#include "common/json.h"
#include "common/text.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

constexpr char kNoUpdate[] = "0.0.1";

// Finds the entry whose member has this value, or appends one, so offering the same name twice
// changes its version instead of listing it twice. A list that does not exist yet is a null value,
// which has nothing to loop over and becomes an array on the first append.
Json::Value& EntryWith(Json::Value& list, const char* member, const std::string& value) {
    for (Json::Value& entry : list) {
        if (entry[member] == value) return entry;
    }
    Json::Value& entry = list.append({});
    entry[member] = value;
    return entry;
}

}  // namespace

void Offers::Allow(std::initializer_list<features::Feature> allowed) {
    for (const features::Feature& feature : allowed) List(reply_["COMMON"], feature.name, kNoUpdate);
}

void Offers::AllowAllFeatures() {
    for (const features::Feature& feature : features::kAll) Allow({feature});
}

Bytes Offers::Module(const std::string& name, FileVersion version) {
    // The version is patched in before signing, since a change afterwards would alter the signed
    // bytes.
    const Bytes file = sim::Signed(WithVersion(ContentOf(InModuleFolder(Utf8ToWide(name) + L".dll")), version));
    // The reply lists three parts, so {1, 1, 0} becomes "1.1.0"; the fourth goes into the file
    // alone.
    Module(name, Format("%d.%d.%d", version[0], version[1], version[2]), {{name + ".dll", file}});
    return file;
}

void Offers::Module(const std::string& name, const std::string& version, const Files& files) {
    server_.Offer(name, server_.Publish(name + ".zip", Zip(files)));
    List(reply_["COMMON"], name, version);
}

void Offers::Application(const std::string& version) {
    server_.Offer("INSTALLER", server_.Publish("installer.zip", InstallerPackage()));
    List(reply_["COMMON"], "INSTALLER", version);
}

Bytes Offers::Firmware(const std::string& serial, const std::string& version, Files libraries) {
    // RandomBytes runs with its default seed here, so every call gives the same 131072 bytes,
    // whatever the version.
    const Bytes image = RandomBytes(128 * 1024);
    Json::Value members;
    // The same key encrypts the package below, so the two must stay in step.
    members["KEY"] = Base64(key);
    members["LATESTVER"] = version;
    libraries["image.zip"] = FirmwarePackage(version, image, key);
    server_.Offer("FWUP", server_.Publish("firmware.zip", Zip(libraries)), members);
    List(DriveEntry(serial)["SSDFUNCLIST"], "FWUP", version);
    return image;
}

Bytes Offers::Firmware(sim::SataDrive& drive, const std::string& version) {
    const Bytes image = Firmware(drive.serial, version);
    const auto lock = drive.Lock();
    drive.microcode.completeSize = image.size();
    drive.microcode.revisionAfterUpdate = version;
    return image;
}

Bytes Offers::Firmware(sim::NvmeDrive& drive, const std::string& version) {
    const Bytes image = Firmware(drive.serial, version);
    const auto lock = drive.Lock();
    drive.firmwareSlots.revisionAfterUpdate = version;
    return image;
}

// Sends no "KEY", as the images are packed just as they are given, while Firmware encrypts its
// own.
void Offers::PortableFirmware(const std::string& serial, const std::string& version, const Files& images) {
    Json::Value members;
    members["LATESTVER"] = version;
    server_.Offer("FWUP", server_.Publish("portable.zip", Zip(images)), members);
    List(DriveEntry(serial)["SSDFUNCLIST"], "FWUP", version);
}

Bytes Offers::ShadowImage() {
    const Bytes file = ShadowImageFileContent();
    server_.Offer("SAREA", server_.Publish("shadow.img", file));
    return file;
}

void Offers::Say(const std::string& members) {
    Merge(reply_, members);
}

void Offers::SayOfDrive(const std::string& serial, const std::string& members) {
    Merge(DriveEntry(serial), members);
}

Json::Value& Offers::DriveEntry(const std::string& serial) {
    Json::Value& entry = EntryWith(reply_["SSDLIST"], "SN", serial);
    // Set only when absent, so a value that SayOfDrive gave earlier survives a later Firmware call
    // for the same drive.
    if (!entry.isMember("VELMORA")) entry["VELMORA"] = true;
    return entry;
}

void Offers::List(Json::Value& functions, const std::string& name, const std::string& version) {
    EntryWith(functions, "FUNCNAME", name)["VER"] = version;
    server_.Reply("T2", WriteJson(reply_));
}

void Offers::Merge(Json::Value& entry, const std::string& members) {
    const Json::Value added = ParseJson(members).value();
    // Replaces whole members and does not merge nested ones: a "COMMON" given to Say drops the
    // features listed until then.
    for (const std::string& name : added.getMemberNames()) entry[name] = added[name];
    server_.Reply("T2", WriteJson(reply_));
}

Bytes ShadowImageFileContent() {
    constexpr size_t kMiB = 1 << 20;
    Bytes file = RandomBytes(kMiB + 8);
    // Overwrites the last 8 bytes, which follow the image. The version is stored with its high
    // byte first: 00 00 01 02 is 1 * 256 + 2 = 258.
    ByteWriter(file).Copy(kMiB, FromHex("56 00000102 0000 56"));
    return file;
}

}  // namespace ostrivan::test

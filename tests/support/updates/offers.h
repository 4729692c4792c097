// Whole offers of the update server, for tests of the running service: each call adds its entry to the second reply,
// answers the query about it and publishes its package. The service sees an offer at its next scan.
//
//     test::Offers offers(server);
//     offers.AllowAllFeatures();
//     const Bytes module = offers.Module("Pallux", {1, 1, 0});  // then "doUpdate_Feat"
//     const Bytes image = offers.Firmware(drive, "F2");         // then "doUpdate_FW"
#pragma once

#include "interfaces/feature/feature_ids.h"
#include "sim/ata/sata_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/support/updates/packages.h"
#include "tests/support/updates/update_server.h"

namespace ostrivan::test {

class Offers {
public:
    explicit Offers(const UpdateServer& server) : server_(server) {}

    // Puts features on the feature list, at a version that is no update. With a reply, only those are loaded.
    void Allow(std::initializer_list<features::Feature> allowed);
    void AllowAllFeatures();

    // The library that is installed under that name, with another version. Gives the file as it will be installed.
    Bytes Module(const std::string& name, FileVersion version);
    // Any package; its libraries must have that version, and be signed.
    void Module(const std::string& name, const std::string& version, const Files& files);
    void Application(const std::string& version);

    // The server has one firmware package at a time, for all drives. These give its image; `libraries` come with it.
    Bytes Firmware(const std::string& serial, const std::string& version, Files libraries = {});
    // Also have the simulated drive report that version: a SATA drive at once, an NVMe drive after a power cycle.
    Bytes Firmware(sim::SataDrive& drive, const std::string& version);
    Bytes Firmware(sim::NvmeDrive& drive, const std::string& version);
    // With any of the images that standins/quorrin/ names.
    void PortableFirmware(const std::string& serial, const std::string& version, const Files& images);
    // What a portable drive gets after a PSID revert. Gives the file.
    Bytes ShadowImage();

    // Adds the members of a JSON object to the reply, or to a drive's entry in it.
    void Say(const std::string& members);
    void SayOfDrive(const std::string& serial, const std::string& members);

    // Of every firmware package.
    const Bytes key = Bytes(32, 0x5A);

private:
    Json::Value& DriveEntry(const std::string& serial);
    void List(Json::Value& functions, const std::string& name, const std::string& version);
    void Merge(Json::Value& entry, const std::string& members);

    const UpdateServer& server_;
    Json::Value reply_;
};

// A file of one MiB of image, as common/shadow_image.h describes it, of version 258.
Bytes ShadowImageFileContent();

}  // namespace ostrivan::test

// Builds what an update server publishes: modules of any version, ZIP packages, encrypted firmware packages.
#pragma once

#include <array>
#include <map>
#include <string>

#include "common/bytes.h"
#include "sim/signatures.h"

namespace ostrivan::test {

// Contents by path, with "/" between folders.
using Files = std::map<std::string, Bytes>;
using FileVersion = std::array<uint16_t, 4>;

Bytes BytesOf(std::string_view text);
// Throws when the file cannot be read.
Bytes ContentOf(const std::wstring& path);
std::string Base64(ByteView bytes);

Bytes Zip(const Files& files);

// A built library or program with another file version.
Bytes WithVersion(Bytes binary, FileVersion version);
// A library that does nothing, signed by the maker.
Bytes SignedModule(FileVersion version);
// The package of the application's update. UpdateServer::InstallerRuns tells whether its installer ran.
Bytes InstallerPackage();

// In the format of the file encryptor; the key has 32 bytes.
Bytes Encrypted(ByteView plain, ByteView key);
// What IDravin::DownloadFirmware takes. `payload` is the image or, for an engine that uses image sets, the Zip of the
// Encrypted images. Published for a download, it lies in another archive: `Zip({{"image.zip", package}})`.
Bytes FirmwarePackage(const std::string& version, ByteView payload, ByteView key, std::string_view list = "@\r\n");

}  // namespace ostrivan::test

/*
 * Makes the contents of update packages: zip archives, binaries with a chosen version and a
 * signature, and encrypted firmware. Zip and Encrypted have their libraries write to a file in a
 * scratch folder and read it back before the folder is removed on return. Most failures go through
 * Require, which throws and so ends the test at the step that failed.
 */
#include "tests/support/updates/packages.h"

#include <zip.h>

#include <algorithm>
#include <stdexcept>

#include <openssl/evp.h>

#include "common/encryptor.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

void Require(bool condition, const std::string& what) {
    if (!condition) throw std::runtime_error("cannot " + what);
}

}  // namespace

Bytes BytesOf(std::string_view text) {
    return ByteView::Of(text).ToBytes();
}

Bytes ContentOf(const std::wstring& path) {
    const auto content = ReadWholeFile(path);
    Require(content.has_value(), "read " + WideToUtf8(path));
    return *content;
}

std::string Base64(ByteView bytes) {
    // Base64 needs four characters for every three bytes begun, and EVP_EncodeBlock adds a
    // terminating zero. The buffer is large enough for any size: 1 byte needs 5 and gets 6, 32
    // bytes need 45 and get 68. The returned length leaves out the zero, so the resize cuts it
    // off.
    Bytes text(2 * bytes.size() + 4);
    text.resize(EVP_EncodeBlock(text.data(), bytes.data(), bytes.size()));
    return ByteView(text).Text();
}

Bytes Zip(const Files& files) {
    const ScratchFolder folder;
    const zipFile archive = zipOpen(WideToAnsi(folder / L"archive").c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, content] : files) {
        // An entry needs no closing call of its own: opening the next one, or zipClose, finishes
        // it.
        Require(zipOpenNewFileInZip(archive, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_BEST_SPEED) == ZIP_OK &&
                    zipWriteInFileInZip(archive, content.data(), content.size()) == ZIP_OK,
                "pack " + name);
    }
    // Must come before the file is read, because closing writes the central directory, without
    // which the archive cannot be opened.
    Require(zipClose(archive, nullptr) == ZIP_OK, "finish an archive");
    return ContentOf(folder / L"archive");
}

Bytes WithVersion(Bytes binary, FileVersion version) {
    // VS_FIXEDFILEINFO's signature and structure version, which the file version follows.
    const Bytes start = FromHex("BD04EFFE 00000100");
    const auto found = std::ranges::search(binary, start);
    Require(!found.empty(), "find a version resource");
    // The version is two 32-bit numbers, each stored with its low half first, hence the crossed
    // offsets: {1, 2, 3, 4} lies in the file as the words 2, 1, 4, 3.
    ByteWriter({found.end(), binary.end()})
        .Le16(2, version[0])
        .Le16(0, version[1])
        .Le16(6, version[2])
        .Le16(4, version[3]);
    return binary;
}

Bytes SignedModule(FileVersion version) {
    return sim::Signed(WithVersion(ContentOf(InModuleFolder(L"fixtures\\EmptyModule.dll")), version));
}

Bytes InstallerPackage() {
    const Bytes installer = ContentOf(InModuleFolder(L"fixtures\\Installer.exe"));
    return Zip({{"Velmora_Ostrivan_Installer_1.exe", sim::Signed(installer)}});
}

Bytes Encrypted(ByteView plain, ByteView key) {
    const ScratchFolder folder;
    const std::wstring path = folder / L"encrypted";
    const unsigned length = plain.size();
    Require(
        Encryptor()->EncryptBufferToFile(path.c_str(), plain.data(), &length, key.data(), key.size()) == kEncryptorOk,
        "encrypt");
    return ContentOf(path);
}

// The list and the payload are encrypted separately with the same key. The version names the
// payload's entry: "F2" gives "FW/F2.enc".
Bytes FirmwarePackage(const std::string& version, ByteView payload, ByteView key, std::string_view list) {
    return Zip(
        {{"FW/MLST.enc", Encrypted(ByteView::Of(list), key)}, {"FW/" + version + ".enc", Encrypted(payload, key)}});
}

}  // namespace ostrivan::test

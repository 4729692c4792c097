#include "tests/linux/support/tool_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include <openssl/aes.h>

#include "linux/dialogue.h"

namespace ostrivan {
namespace {

constexpr uint8_t kKey[] = "a key of thirty-two bytes ?>?>~~";
constexpr char kKeyText[] = "YSBrZXkgb2YgdGhpcnR5LXR3byBieXRlcyA/Pj8+fn4=";

}  // namespace

ScratchFixture::ScratchFixture() {
    std::string pattern = std::filesystem::temp_directory_path() / "secure-erase-XXXXXX";
    folder = mkdtemp(pattern.data());
    unsetenv("OSTRIVAN_MODEL_LIST_KEY");
    unsetenv("OSTRIVAN_ATA_MASTER_PASSWORD");
}

ScratchFixture::~ScratchFixture() {
    std::filesystem::remove_all(folder);
}

void ScratchFixture::WriteFile(const std::string& name, const Bytes& content) const {
    std::ofstream(folder / name, std::ios::binary) << std::string(content.begin(), content.end());
}

ToolFixture::ToolFixture() {
    setenv("OSTRIVAN_MODEL_LIST_KEY", kKeyText, 1);
    WriteFile("SEML.enc", ModelList(Entry("X1") + Entry("N9 PRO")));
}

std::string ToolFixture::Entry(const std::string& model) {
    return "<SSD><SN>S</SN><MOD>" + model + "</MOD><CURFW>F</CURFW></SSD>\n";
}

Bytes ToolFixture::Utf16(const std::string& text) {
    Bytes bytes;
    for (char character : text) {
        bytes.push_back(static_cast<uint8_t>(character));
        bytes.push_back(0);
    }
    return bytes;
}

Bytes ToolFixture::ModelList(const std::string& text, std::optional<int32_t> announcedLength) {
    return ModelList(Utf16(text), announcedLength);
}

Bytes ToolFixture::ModelList(const Bytes& utf16, std::optional<int32_t> announcedLength) {
    Bytes file = ZeroPadded(FromText("Velmora SEML 1.0"), 32);
    const auto length = announcedLength.value_or(static_cast<int32_t>(utf16.size()));
    std::memcpy(&file[16], &length, sizeof length);
    file = file + utf16;
    file.resize((file.size() + AES_BLOCK_SIZE - 1) / AES_BLOCK_SIZE * AES_BLOCK_SIZE, '<');

    AES_KEY key;
    AES_set_encrypt_key(kKey, 256, &key);
    for (size_t offset = 0; offset < file.size(); offset += AES_BLOCK_SIZE) {
        AES_encrypt(&file[offset], &file[offset], &key);
    }
    return file;
}

int ToolFixture::Run(const std::string& input) {
    WriteFile("input", FromText(input));
    return RunWithInputFrom(folder / "input");
}

int ToolFixture::RunWithInputFrom(const std::string& path) {
    EXPECT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto status = static_cast<uint8_t>(RunDialogue(programPath.c_str()));
    log = testing::internal::GetCapturedStderr();
    screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(screen.find("  Secure Erase Completed!!!") != std::string::npos, status == 0);
    return status;
}

void ToolFixture::ExpectErrorScreen(int number, const std::string& firstLine) const {
    EXPECT_THAT(screen, testing::HasSubstr("<clear>\n" + std::string(78, '=') + "\n\n  ERROR (" +
                                           std::to_string(number) + ")\n\n" + firstLine + "\n"));
}

}  // namespace ostrivan

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "tests/linux/sim/computer.h"

namespace ostrivan {

// A scratch folder and an environment without settings.
class ScratchFixture : public testing::Test {
protected:
    ScratchFixture();
    ~ScratchFixture() override;

    void WriteFile(const std::string& name, const Bytes& content) const;

    std::filesystem::path folder;
};

// The tool in the scratch folder of a simulated computer. Its model list holds "X1" and "N9 PRO".
class ToolFixture : public ScratchFixture {
protected:
    static constexpr char kEraseFirstDrive[] = "y\n1\ny\nk";
    static constexpr int kFailed = 255;
    // A SATA disk's World Wide Name: NAA 5, under a company id of the locally administered kind, which no maker holds.
    static constexpr uint64_t kWorldWideName = 0x502E5A7001B2C3D4;

    ToolFixture();

    static std::string Entry(const std::string& model);
    // Enciphered with libcrypto. The header announces the length of the text unless another is given.
    static Bytes ModelList(const std::string& text, std::optional<int32_t> announcedLength = std::nullopt);
    static Bytes ModelList(const Bytes& utf16, std::optional<int32_t> announcedLength = std::nullopt);
    // Each character becomes a 16-bit little-endian one.
    static Bytes Utf16(const std::string& text);

    // These run the whole dialogue and return the exit status as the shell sees it.
    int Run(const std::string& input);
    int RunWithInputFrom(const std::string& path);

    void ExpectErrorScreen(int number, const std::string& firstLine) const;

    sim::Computer computer;
    std::string programPath = folder / "SecureEraseTool";
    std::string screen;
    std::string log;
};

}  // namespace ostrivan

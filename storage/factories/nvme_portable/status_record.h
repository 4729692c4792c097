// The record that we keep at the start of a TCG drive's DataStore table. Each row of that table is one byte.
#pragma once

#include <array>
#include <string>

#include "common/bytes.h"

namespace ostrivan {

struct PortableStatusRecord {
    static constexpr size_t kSize = 144;
    static constexpr size_t kStructVersionRow = 0;
    static constexpr size_t kSetupStateRow = 2;
    static constexpr size_t kImageValidRow = 3;
    static constexpr size_t kImageVersionRow = 4;
    static constexpr size_t kTcgVersionRow = 12;
    static constexpr size_t kNameRow = 16;
    static constexpr size_t kNameSize = kSize - kNameRow;

    static constexpr std::array<uint8_t, 2> kStructVersion = {0x01, 0x00};
    static constexpr std::array<uint8_t, 4> kTcgVersion = {0x00, 0x02, 0x01, 0x00};

    enum SetupState : uint8_t {
        kNotInitialised = 0,
        kInitialised = 1,
        kPasswordRemoved = 2,
        kSetUp = 3,  // with or without a password: only the shadow MBR tells
    };

    static PortableStatusRecord Parse(ByteView rows);
    // The name, padded to its whole field.
    static Bytes NameField(const std::string& name);

    // The portable::Mode of a drive with this record and these Level 0 Discovery flags.
    uint8_t Mode(bool mbrEnabled, bool mbrDone) const;

    std::array<uint8_t, 2> structVersion{};
    uint8_t setupState = kNotInitialised;
    bool imageValid = false;
    uint32_t imageVersion = 0;
    std::array<uint8_t, 4> tcgVersion{};
    std::string masterUserName;
};

}  // namespace ostrivan

// The requests and replies of the PSID-revert feature, as docs/features/psid_revert.md describes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/secret.h"

namespace ostrivan {

struct PRPresMsg {
    enum Command : uint32_t { kCheckSupport = 1, kRevert = 2, kRevertWithImage = 3 };

    // Read in place: the request carries a PSID.
    bool Parse(std::string_view text);

    uint32_t command = 0;
    uint8_t diskIndex = 0;
    Secret<std::string> psid;
    std::wstring imagePath;
    std::wstring imageFolder;
    uint32_t downloadResult = 0;
};

struct NelvoFeatMsg {
    enum Kind : uint32_t { kFailed = 0, kSupportAnswer = 1, kReverted = 2, kNotCarriedOut = 3 };
    enum Support : int32_t { kNotSupported = 0, kSupported = 1, kSystemDisk = 2 };
    enum Error : int32_t { kNoRevert = 0, kStepFailed = 2, kBadCharacter = 3 };

    std::string ToStr() const;

    Kind kind;
    Support support = kNotSupported;
    Error error = kNoRevert;
    uint8_t diskIndex = 255;  // the user interface does not expect its index back
};

}  // namespace ostrivan

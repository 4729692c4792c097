// The requests and replies of the secure-erase feature, as docs/features/secure_erase.md describes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/json.h"

namespace ostrivan {

struct SECommon {
    static constexpr const wchar_t* kLogTag = L"SEC";
    static constexpr uint8_t kNoDisk = 255;

    uint8_t diskIndex = kNoDisk;
};

struct SEPresMsg : SECommon {
    enum Command : uint32_t { kListUsbDrives = 3, kWriteMedium = 4 };

    bool Parse(const std::string& text);

    uint32_t command = 0;
    bool uefi = false;
    std::wstring usbDrive;
};

struct UldrenFeatMsg : SECommon {
    enum Kind : uint32_t { kWriteFailed = 0, kWritten = 1, kProgress = 2, kUsbList = 4, kNotCarriedOut = 5 };
    enum Error : int32_t { kNoDetail = 0, kDriveUnusable = 1, kOtherError = 2 };

    struct USB_INFO {
        std::optional<Json::Value> MakeJson() const;

        std::string drive;
        std::string volume;
        int32_t physicalNumber = kNoDisk;
    };

    UldrenFeatMsg(Kind replyKind, uint8_t disk) : SECommon{disk}, kind(replyKind) {}

    std::string ToStr() const;

    Kind kind;
    uint8_t progress = 0;
    Error error = kNoDetail;
    std::vector<USB_INFO> usbDrives;
};

}  // namespace ostrivan

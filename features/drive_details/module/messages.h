// The drive-details feature's requests and replies (docs/features/drive_details.md).
#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "common/secret.h"
#include "interfaces/drive_details/classification.h"
#include "interfaces/drive_details/clean_records.h"

namespace ostrivan::drive_details {

enum class Command : uint32_t {
    None = 0,
    DiskInfo = 1,
    ScanCleanHandlers = 2,
    PurgeCleanHandlers = 3,
    ShowCleanSettings = 4,
    StartClassify = 5,
    CancelClassify = 6,
    Acknowledge = 7,
    SetPortableName = 8,
};

enum class Reply : uint32_t {
    DiskInfo = 1,
    CleanHandlers = 2,
    Purged = 3,
    CleanSettingsShown = 4,
    ClassifyStarted = 5,
    ClassifyResult = 6,
    ClassifyCancelled = 7,
    Acknowledged = 8,
    Error = 9,
    PortableNameSet = 10,
};

// The error type of a command's reply when the command was refused or failed for want of something.
inline constexpr uint32_t kNotDone = 1;

enum class Health : uint32_t { Good = 0, Warning = 1, Bad = 2, Unknown = 3 };

struct DDCommon {
    virtual ~DDCommon() = default;

    static constexpr const wchar_t* kLogTag = L"DDC";
};

using CLEAN_SEL_INFO = CleanSelInfo;

struct DDPresMsg : DDCommon {
    // Reads only the members of the request's command. A missing one counts as 0, false or empty. False for a request
    // that is refused; `command` then names its command wherever that could still be read, so that the refusal can be
    // answered with that command's reply.
    bool Parse(const std::string& text);

    Command command = Command::None;
    bool needUpdate = false;
    uint8_t diskIndex = UINT8_MAX;
    uint64_t usedSpace = 0;
    uint64_t totalSpace = 0;
    std::wstring driveLetter;
    std::wstring cleanHandlerName;
    std::vector<CLEAN_SEL_INFO> selections;
    std::string name;
    Secret<std::string> password;
    bool usePassword = false;

private:
    void ReadArguments(const Json::Value& root);
};

struct GlorvinFeatMsg : DDCommon {
    struct VOLUME_INFO {
        std::string letter;
        std::string name;
        std::string fileSystem;
        std::vector<CLASSIFY_INFO> classification;
        uint64_t freeSpace = 0;
        uint64_t totalSpace = 0;
        bool isEncrypted = false;
        int32_t partitionNumber = 0;
        uint32_t status = 0;
    };

    struct BASIC_DEVICE_INFO_LIST {
        Json::Value MakeJson() const;

        std::string model;
        std::string firmware;
        std::string serial;
        uint32_t physicalNumber = 0;
        bool isSsd = false;
        bool isUsb = false;
        bool isMakers = false;
        bool isMakersOem = false;
        bool isMakersPortable = false;
        uint32_t interfaceType = 0;
        uint32_t sataMode = 0;
        std::string nvmeDriver;
        uint32_t currentSpeed = 0;
        uint32_t maxSpeed = 0;
        uint32_t currentLinkWidth = 0;
        uint32_t usbProtocol = 0;
        uint32_t usbSpeed = 0;
        uint64_t capacity = 0;
        Health health = Health::Unknown;
        uint64_t bytesWritten = 0;
        uint16_t temperature = UINT16_MAX;
        uint32_t volumeCount = 0;
        bool isHmbOnOlderSystem = false;
        bool isHmbTurnedOff = false;
        bool isHmbEnabled = false;
        bool isEncrypted = false;
        std::vector<VOLUME_INFO> volumes;
    };

    using VOL_CLEAN_SIZE_INFO = VolCleanSize;

    struct CLEAN_HANDLE_INFO : CleanHandlerInfo {
        Json::Value MakeJson() const;
    };

    struct CLASSIFY_DETAILS_RESULT : CLASSIFY_SCAN_RESULT {
        Json::Value MakeJson() const;
    };

    explicit GlorvinFeatMsg(Reply kind = Reply::Error) : kind(kind) {}
    // For a request that was refused or could not be carried out: the command's own reply with error type kNotDone,
    // where that reply has an error type, so that an interface that waits for it gets it; else the error reply. The
    // replies that have none would tell of a start, a cancel or a disk that did not happen.
    static GlorvinFeatMsg RefusalOf(Command command);

    // Only the members of the reply's kind. Empty when it could not be written.
    std::string ToStr() const;

    Reply kind;
    uint32_t errorType = 0;
    std::vector<CLEAN_HANDLE_INFO> cleanHandlers;
    uint64_t gainedFreeSpace = 0;
    CLASSIFY_DETAILS_RESULT classifyResult;
    BASIC_DEVICE_INFO_LIST disk;
    std::wstring driveLetter;

private:
    void AddMembersOfKind(Json::Value& root) const;
};

}  // namespace ostrivan::drive_details

// SCSI commands sent straight to a device path, for drives and bridges that have no transport yet or never get one.
// Each opens the path, sends one request and closes it again.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "common/bytes.h"
#include "storage/commands/ata/command_error.h"

namespace ostrivan {

// The operations of both classes throw KivCommandsLExcept when the path cannot be opened or the system refuses the
// request. The SCSI status is not examined: a drive that declines a command reads as all zeros.
class SCSIInquiryDevice {
public:
    explicit SCSIInquiryDevice(std::string path) : path_(std::move(path)) {}

    void Inquiry();
    void InquirySupportedVPD();
    // These two send nothing unless InquirySupportedVPD found their page.
    void InquiryUnitSerialNumber();
    void InquiryBlockDeviceCharacteristics();

    std::string productIdentification;  // without trailing blanks; the other texts are as the drive sent them
    std::string productRevisionLevel;
    std::string vendorIdentification;
    std::string unitSerialNumber;
    bool solidState = false;

private:
    static constexpr const wchar_t* kLogTag = L"SCSIInquiryDevice";

    bool Supports(uint8_t page) const;

    std::string path_;
    Bytes supportedPages_;
};

class SCSIReadCapacity {
public:
    explicit SCSIReadCapacity(std::string path) : path_(std::move(path)) {}

    // READ CAPACITY (10): a drive with more than 2^32 blocks reports just that many.
    void ReadCapacity();

    uint64_t blockLength = 0;
    uint64_t lastLogicalBlock = 0;

private:
    static constexpr const wchar_t* kLogTag = L"SCSIReadCapacity";

    std::string path_;
};

// Whether the USB bridge at `path` is the maker's SCSI-to-NVMe bridge. Logs nothing.
bool ProbeVendorBridge(const std::string& path);

}  // namespace ostrivan

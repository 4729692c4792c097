// An NVMe drive as the plain SCSI disk that the driver makes of it: the road that is left when neither the vendor
// tunnel nor the property queries answer.
#pragma once

#include <string>

#include "storage/commands/nvme/snt_command.h"

namespace ostrivan {

class SNTInquiryDevice : SNTCommandBase {
public:
    using SNTCommandBase::SNTCommandBase;

    // Fills the three texts.
    void Inquiry();
    // As received, and no longer than the page that was fetched.
    std::string _ParseUnitSerialNo();

    std::string productId;  // the only one that is trimmed
    std::string productRevision;
    std::string vendorId;

private:
    Bytes _GetDataFromVPD();
};

class SNTReadCapacity : SNTCommandBase {
public:
    using SNTCommandBase::SNTCommandBase;

    // READ CAPACITY (10): fills the two numbers.
    void ReadCapacity();

    std::uint32_t lastLba = 0;
    std::uint32_t blockLength = 0;

private:
    static constexpr const wchar_t* kLogTag = L"Kiv";
};

class SNTLogSense : SNTCommandBase {
public:
    using SNTCommandBase::SNTCommandBase;

    static constexpr std::uint8_t kPageCodeMask = 0x3F;

    // 512 bytes with the page's current values.
    Bytes _ExecuteLogSense(std::uint8_t pageCode);

private:
    static constexpr const wchar_t* kLogTag = L"Kiv";
};

}  // namespace ostrivan

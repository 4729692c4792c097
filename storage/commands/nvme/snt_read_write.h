// SCSI READ(16) and WRITE(16) to an NVMe drive.
#pragma once

#include "storage/commands/nvme/snt_command.h"

namespace ostrivan {

// Reading and writing throw std::logic_error, with nothing sent, for a range that one command cannot carry.
class SNTReadWrite : SNTCommandBase {
public:
    using SNTCommandBase::SNTCommandBase;

    // Reads into the start of `buffer`, which grows when it is too small.
    void ReadExecute(std::uint64_t lba, std::uint64_t count, std::uint64_t blockSize, Bytes& buffer);
    // Writes zeros.
    void WriteExecute(std::uint64_t lba, std::uint64_t count, std::uint64_t blockSize);

    // Whether the last command ended with a MEDIUM ERROR of its own, which the driver also makes of an NVMe media
    // error. Any other failure, a busy drive or a deferred error of an earlier command, says nothing about the blocks.
    bool FailedOnTheMedium() const;

private:
    static constexpr const wchar_t* kLogTag = L"Kiv";
};

}  // namespace ostrivan

// The surface scan's read loop against the same pass-through requests made bare: one handle, one buffer.
#include <windows.h>

#include <ntddscsi.h>

#include "bench/support/measure.h"
#include "interfaces/storage/block_access.h"
#include "platform/devices.h"
#include "sim/computer.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/support/storage_stack.h"

namespace ostrivan {
namespace {

constexpr uint32_t kBlockSize = 512;
constexpr uint32_t kBlocksPerRead = 256;
constexpr uint64_t kBlocks = 4096 * kBlocksPerRead;
constexpr uint64_t kBytesPerSecond = 2'000'000'000;

void ReadThroughCommandObject(IKivDevDMARead& reader) {
    for (uint64_t lba = 0; lba < kBlocks; lba += kBlocksPerRead) {
        bench::Require(reader.ExecDMARead(lba, kBlocksPerRead, kBlockSize) == kSuccess, "a read failed");
    }
}

void ReadBare(const sim::Drive& drive) {
    const platform::Device device(platform::PhysicalDrivePath(drive.number), platform::kReadWrite);
    Bytes buffer(kBlocksPerRead * kBlockSize);
    for (uint64_t lba = 0; lba < kBlocks; lba += kBlocksPerRead) {
        SCSI_PASS_THROUGH_DIRECT request{.Length = sizeof request,
                                         .CdbLength = 16,
                                         .DataIn = SCSI_IOCTL_DATA_IN,
                                         .DataTransferLength = static_cast<ULONG>(buffer.size()),
                                         .TimeOutValue = 15,
                                         .DataBuffer = buffer.data()};
        ByteWriter(request.Cdb).U8(0, sim::snt::kRead16.code).Be64(2, lba).Be32(10, kBlocksPerRead);
        const bool sent =
            device.Control(IOCTL_SCSI_PASS_THROUGH_DIRECT, &request, sizeof request, &request, sizeof request);
        bench::Require(sent && request.ScsiStatus == 0, "a bare read failed");
    }
}

}  // namespace
}  // namespace ostrivan

int main() {
    using namespace ostrivan;
    sim::Computer computer;
    auto& drive = computer.Add<sim::NvmeDrive>();
    test::StorageStack stack;
    const auto reader = stack.Create<IKivDevDMARead>(drive);
    bench::Require(reader != nullptr, "no command object");

    drive.SetRecording(false);
    drive.SetSpeed({}, kBytesPerSecond);
    bench::Compare(
        "nvme_read", 1.2, [&] { ReadThroughCommandObject(*reader); }, [&] { ReadBare(drive); });
}

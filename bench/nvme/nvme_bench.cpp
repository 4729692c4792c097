// The surface scan's read loop against the same pass-through requests made bare: one handle, one buffer.
#include "bench/support/bare_reads.h"
#include "bench/support/measure.h"
#include "interfaces/storage/block_access.h"
#include "sim/computer.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/support/storage_stack.h"

namespace ostrivan {
namespace {

using bench::kBlockSize;
using bench::kBlocksPerRead;

// A whole number of reads, 4096, so the loop below ends exactly at the last block and needs no
// shorter read.
constexpr uint64_t kBlocks = 4096 * kBlocksPerRead;
constexpr uint64_t kBytesPerSecond = 2'000'000'000;

// Uses the caller's one command object for the whole pass, so the cost of making it is not in the
// measured time.
void ReadThroughCommandObject(IKivDevDMARead& reader) {
    for (uint64_t lba = 0; lba < kBlocks; lba += kBlocksPerRead) {
        bench::Require(reader.ExecDMARead(lba, kBlocksPerRead, kBlockSize) == kSuccess, "a read failed");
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
    // Set after the scan and the creation of the reader, so that the speed applies to the measured
    // reads and not to the preparation.
    drive.SetSpeed({}, kBytesPerSecond);
    bench::Compare(
        "nvme_read", 1.2, [&] { ReadThroughCommandObject(*reader); }, [&] { bench::ReadBare(drive, kBlocks); });
}

// What writing a shadow image costs beyond its transfers and their digests, on a drive that takes 500 MB/s.
#include "bench/support/measure.h"
#include "common/sha256.h"
#include "interfaces/storage/portable_ssd.h"
#include "sim/computer.h"
#include "sim/portable/pci_portable_drive.h"
#include "storage/commands/scsi/pass_through.h"
#include "tests/support/storage_stack.h"

namespace ostrivan::bench {
namespace {

constexpr uint32_t kImageSize = 160 << 20;
constexpr uint32_t kChunkSize = 32768;
constexpr uint32_t kBlockSize = 512;
constexpr uint64_t kBytesPerSecond = 500'000'000;

// One buffer, as in the yardstick; each write lengthens it.
void WriteThroughObject(IKiv_PortableSSD& ssd) {
    Bytes chunk;
    for (uint32_t offset = 0; offset < kImageSize; offset += kChunkSize) {
        // Brings the chunk back to 32,768 bytes, as the write before has lengthened it; without
        // this the chunks would keep growing. The vector keeps its memory, so after the first
        // rounds of growth no allocation is due here.
        chunk.assign(kChunkSize, 0);
        Require(ssd.ShadowAreaWrite(offset, chunk) == kSuccess, "a write");
    }
}

// The length comes from the buffer, so its size has to match the one in the command block. In
// fills the buffer and Out sends it.
void Transfer(const platform::Device& device, ByteView cdb, ScsiPassThrough::Direction direction, Bytes& data) {
    ScsiPassThrough request(
        {.cdb = cdb, .direction = direction, .data = data.data(), .length = static_cast<uint32_t>(data.size())});
    Require(request.Send(device) && request.Status() == ScsiPassThrough::kStatusGood, "a transfer");
}

// One handle and one buffer for the whole image.
void WriteBare(const sim::PciPortableDrive& drive) {
    const platform::Device device(platform::PhysicalDrivePath(drive.number), platform::kReadWrite);
    // The sizes in the two blocks are those of the buffers below: 0x200 = 512 bytes for the nonce,
    // and 0x8200 = 33,280 = 32,768 + 512 bytes for a chunk and the block behind it.
    const Bytes readNonce = FromHex("A2 FD 000B 0000 00000200 0000");
    const Bytes writeChunk = FromHex("B5 FD 0004 0000 00008200 0000");
    Bytes nonce(kBlockSize);
    Bytes chunk(kChunkSize + kBlockSize);
    // 5,120 passes of two transfers each. Together they move 5,120 * (512 + 33,280) = 173,015,040
    // bytes, about 0.35 s at the drive's speed.
    for (uint32_t offset = 0; offset < kImageSize; offset += kChunkSize) {
        // The nonce must be read before each write, because the digest sent with the chunk is made
        // from it.
        Transfer(device, readNonce, ScsiPassThrough::Direction::In, nonce);
        // The digest goes right behind the 32,768 bytes of data. It fills 32 bytes of the last
        // block, and the other 480 stay zero.
        ByteWriter(chunk).Copy(kChunkSize,
                               Sha256().Add(drive.bridge.shadowKey).Add(ByteView(nonce).first(32)).Finish());
        Transfer(device, writeChunk, ScsiPassThrough::Direction::Out, chunk);
    }
}

void Run() {
    sim::Computer computer;
    auto& drive = computer.Add<sim::PciPortableDrive>();
    drive.SetRecording(false);
    test::StorageStack storage;
    const auto ssd = storage.Create<IKiv_PortableSSD>(drive);
    drive.SetSpeed({}, kBytesPerSecond);

    // Puts the same beginning and end around either way of writing, so that the two sides differ
    // only in what lies between them. The inner lambda copies write, since the parameter is gone
    // by the time Compare calls it; a reference would dangle.
    const auto wholeImage = [&](auto write) {
        return [&, write] {
            Require(ssd->ShadowAreaBegin(kImageSize, portable::kShadowWrite) == kSuccess, "the beginning");
            write();
            Require(ssd->ShadowAreaEnd() == kSuccess, "a whole image");
        };
    };
    Compare("shadow_write", 1.2, wholeImage([&] { WriteThroughObject(*ssd); }), wholeImage([&] { WriteBare(drive); }));
}

}  // namespace
}  // namespace ostrivan::bench

int main() {
    ostrivan::bench::Run();
}

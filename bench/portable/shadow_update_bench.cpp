// What the portable-drive manager's update of the shadow area costs beyond reading the file and sending it, on a drive
// that takes 500 MB/s.
#include "bench/support/measure.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/portable_manager.h"
#include "sim/computer.h"
#include "sim/portable/tcg_portable_drive.h"
#include "storage/commands/scsi/pass_through.h"
#include "tests/support/storage_stack.h"

namespace ostrivan::bench {
namespace {

// 167,772,160 bytes, which take at least 0.34 s at the drive's speed, on either side of the
// comparison.
constexpr uint32_t kImageSize = 160 << 20;
constexpr uint64_t kBytesPerSecond = 500'000'000;

// One handle and one buffer for the whole image.
void ReadAndSend(const std::wstring& path, const sim::Drive& drive, uint32_t pieceSize) {
    const Handle file = OpenFileForMode(path, kReadExisting);
    const platform::Device device(platform::PhysicalDrivePath(drive.number), platform::kReadWrite);
    Bytes cdb = FromHex("B5 FD 0004 0000 00000000 0000");
    // The length goes into bytes 6 to 9, most significant first: a piece of 32,768 bytes gives 00
    // 00 80 00. It is the same for each piece, so one command block serves them all.
    ByteWriter(cdb).Be32(6, pieceSize);
    Bytes piece(pieceSize);
    // The piece size must divide the image size, or the last piece would run past the image. The
    // file is longer than the image by kImageVersionSize; the loop stops before those bytes.
    for (uint32_t offset = 0; offset < kImageSize; offset += pieceSize) {
        Require(ReadFromFile(file.get(), piece) == static_cast<int>(pieceSize), "a read");
        ScsiPassThrough request(
            {.cdb = cdb, .direction = ScsiPassThrough::Direction::Out, .data = piece.data(), .length = pieceSize});
        // Both checks are needed: a request can reach the drive and still come back with a bad
        // status.
        Require(request.Send(device) && request.Status() == ScsiPassThrough::kStatusGood, "a transfer");
    }
}

void Run() {
    sim::Computer computer;
    auto& drive = computer.Add<sim::TcgPortableDrive>();
    drive.SetRecording(false);
    test::StorageStack storage;
    const auto ssd = storage.Create<IKiv_PortableSSD>(drive);
    Require(ssd->Init(false) == kSuccess, "the command object");
    Owned<IKivDevIndexList> devices;
    storage.Manager().Scan(Out(devices));

    PortableManager manager;
    Require(manager.Load(LOG_SITE), "the manager");
    // The manager is handed plain pointers, so the storage manager and the list must stay alive as
    // long as it uses them. Declared after both, it is destroyed before them.
    manager->SetCommonObjs(&storage.Manager(), devices.get());

    const std::wstring path = InModuleFolder(L"shadow.bin");
    Require(ReplaceFileContent(path, Bytes(kImageSize + portable::kImageVersionSize, 1)), "the image file");
    // Set once the devices are scanned and the image file is written, so that neither is slowed
    // down.
    drive.SetSpeed({}, kBytesPerSecond);

    // The 0 stands for the computer's one drive.
    const auto update = [&] { Require(manager->Update_SArea(0, path) == kSuccess, "the update"); };
    // The beginning and the end go through the command object, so the yardstick pays for them too.
    // Only the pieces between them are sent bare, each as large as the object's own limit.
    const auto bare = [&] {
        Require(ssd->ShadowAreaBegin(kImageSize, portable::kShadowWrite) == kSuccess, "the beginning");
        ReadAndSend(path, drive, static_cast<uint32_t>(ssd->GetMaxTransferSize()));
        Require(ssd->ShadowAreaEnd() == kSuccess, "a whole image");
    };
    Compare("shadow_update", 1.25, update, bare);
}

}  // namespace
}  // namespace ostrivan::bench

int main() {
    ostrivan::bench::Run();
}

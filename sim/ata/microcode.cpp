#include "sim/ata/microcode.h"

#include "sim/ata/ata_drive.h"

namespace ostrivan::sim {
namespace {

constexpr uint8_t kWithOffsetsAndSave = 0x03;

}  // namespace

AtaMicrocode::AtaMicrocode(AtaDrive& drive) : drive_(drive) {
    drive.OnAta(ata::kDownloadMicrocode, [this](AtaCommand& command) { Download(command); });
}

void AtaMicrocode::Download(AtaCommand& command) {
    const size_t blocks = command.lbaLow << 8 | command.count;
    const size_t offset = command.MidHigh() * ata::kBlockSize;
    const bool inOrder = offset == 0 || offset == image.size();
    if (command.features != kWithOffsetsAndSave || blocks == 0 || !command.Writes(blocks) || !inOrder ||
        drive_.security.locked) {
        return command.Abort();
    }

    image.resize(offset);
    Append(image, command.dataOut);
    if (image.size() == completeSize) drive_.firmware = revisionAfterUpdate;
}

}  // namespace ostrivan::sim

#include "storage/commands/nvme/snt_read_write.h"

#include <stdexcept>

namespace ostrivan {
namespace {

constexpr std::uint8_t kRead16 = 0x88;
constexpr std::uint8_t kWrite16 = 0x8A;

constexpr std::uint64_t kMaxBlockCount = 0xFFFFFFFF;
constexpr std::uint64_t kMaxTransferSize = 0x7FFFFFFF;

std::size_t TransferSize(std::uint64_t count, std::uint64_t blockSize) {
    if (count != 0 && blockSize == 0) throw std::invalid_argument("block size is 0");
    if (count > kMaxBlockCount || (count != 0 && blockSize > kMaxTransferSize / count)) {
        throw std::length_error("vector too long");
    }
    return static_cast<std::size_t>(count * blockSize);
}

std::array<std::uint8_t, 16> BlockCdb(std::uint8_t opcode, std::uint64_t lba, std::uint64_t count) {
    std::array<std::uint8_t, 16> cdb{opcode};
    ByteWriter(cdb).Be64(2, lba).Be32(10, static_cast<std::uint32_t>(count));
    return cdb;
}

}  // namespace

void SNTReadWrite::ReadExecute(std::uint64_t lba, std::uint64_t count, std::uint64_t blockSize, Bytes& buffer) {
    const std::size_t size = TransferSize(count, blockSize);
    if (buffer.size() < size) buffer.resize(size);
    const int result = DataIn(BlockCdb(kRead16, lba, count), {buffer.data(), size});
    RequireGoodStatus(LOG_SITE, result, L"ReadCap failed err[", L"]");
}

void SNTReadWrite::WriteExecute(std::uint64_t lba, std::uint64_t count, std::uint64_t blockSize) {
    const Bytes zeros(TransferSize(count, blockSize));
    RequireGoodStatus(LOG_SITE, DataOut(BlockCdb(kWrite16, lba, count), zeros), L"ReadWrite failed err[", L"]");
}

bool SNTReadWrite::FailedOnTheMedium() const {
    const SenseInfo sense = LastSense();
    return !sense.deferred && sense.senseKey == kSenseKeyMediumError;
}

}  // namespace ostrivan

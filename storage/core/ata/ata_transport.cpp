#include "storage/core/ata/ata_transport.h"

#include "common/log.h"
#include "common/text.h"

namespace ostrivan {
namespace {

using Direction = AtaCommand::Direction;

constexpr bool kPio = false;
constexpr bool kDma = true;

}  // namespace

int AtaTransport::Open() {
    drive_ = platform::Device(AnsiToWide(path_), platform::kReadWrite);
    if (drive_) return kSuccess;

    lastError = GetLastError();
    LOG_AT(LOG_SITE_AS(NameOf("Open").c_str()), kLogError, L"CreateFile(" << path_ << L") failed");
    return kXferOpenFailed;
}

int AtaTransport::Close() {
    drive_ = {};
    return kSuccess;
}

int AtaTransport::Non_Data(AtaTaskFileOut& out, const AtaTaskFileIn& in, uint32_t timeout) {
    return Execute(out, {__func__, in, timeout});
}

int AtaTransport::PIO_DataOut(AtaTaskFileOut& out, const AtaTaskFileIn& in, const uint8_t* data, uint32_t length,
                              uint32_t timeout) {
    return Execute(out, {__func__, in, timeout, Direction::Out, kPio, data, length});
}

int AtaTransport::PIO_DataIn(AtaTaskFileOut& out, const AtaTaskFileIn& in, uint8_t* data, uint32_t length,
                             uint32_t timeout) {
    return Execute(out, {__func__, in, timeout, Direction::In, kPio, data, length});
}

int AtaTransport::DMA_DataOut(AtaTaskFileOut& out, const AtaTaskFileIn& in, const uint8_t* data, uint32_t length,
                              uint32_t timeout) {
    return Execute(out, {__func__, in, timeout, Direction::Out, kDma, data, length});
}

int AtaTransport::DMA_DataIn(AtaTaskFileOut& out, const AtaTaskFileIn& in, uint8_t* data, uint32_t length,
                             uint32_t timeout) {
    return Execute(out, {__func__, in, timeout, Direction::In, kDma, data, length});
}

}  // namespace ostrivan

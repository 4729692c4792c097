#include "storage/commands/ata/smart_log.h"

#include <algorithm>

namespace ostrivan {
namespace {

// The bridge refuses a request, such as a wrong password, by aborting the write.
bool IsBridgeRequestPage(uint8_t logAddress) {
    constexpr uint8_t kPages[] = {ata::kLogMasterInfo,       ata::kLogChangeMasterInfo, ata::kLogShadowControl,
                                  ata::kLogUnlock,           ata::kLogFactoryReset,     ata::kLogShadowContents,
                                  ata::kLogValidatePassword, ata::kLogBridgeReserved};
    return std::ranges::count(kPages, logAddress) != 0;
}

}  // namespace

void ATASmartReadLogSector::DoSmartReadLogSector(Bytes& buffer, uint8_t logAddress) {
    std::ranges::fill(buffer, 0);
    const auto registers = _DataIn(LOG_SITE, ata::SmartCommand(ata::kSmartReadLog, buffer.size(), logAddress), buffer);
    if (_FailedWithoutData(registers, buffer)) _CheckFisAndThrow(registers);
}

void ATASmartWriteLogSector::DoSmartWriteLogSector(ByteView buffer, uint8_t logAddress) {
    const auto registers =
        _DataOut(LOG_SITE, ata::SmartCommand(ata::kSmartWriteLog, buffer.size(), logAddress), buffer);
    if (IsBridgeRequestPage(logAddress)) _CheckFisAndThrow(registers);
}

void ATASmartReadLogSectorAbortWA::DoSmartReadLogSector(Bytes& buffer) {
    std::ranges::fill(buffer, 0);
    const auto command = ata::SmartCommand(ata::kSmartReadLog, buffer.size(), ata::kLogEDrive);
    _CheckReadTolerantly(_DataIn(LOG_SITE, command, buffer), buffer);
}

void ATASmartWriteLogSectorAbortWA::DoSmartWriteLogSector(ByteView buffer) {
    const auto command = ata::SmartCommand(ata::kSmartWriteLog, buffer.size(), ata::kLogEDrive);
    const auto registers = _DataOut(LOG_SITE, command, buffer);
    try {
        _CheckFisAndThrow(registers);
    } catch (const KivCommandsLExcept& error) {
        // Some drivers return no status at all, which reads as "not ready", and some report an abort for a write that
        // worked. A drive that really refused it still holds what it held, so only the log itself can tell.
        if (error.code != KivCommandsLExcept::kNotReady && error.code != KivCommandsLExcept::kAborted) throw;
        if (error.code == KivCommandsLExcept::kAborted) {
            _DoReadOperationToClearAtaRegistry();
            _CheckAbortBitAndZeroBufferAndRethrow(error, buffer);
        }
        _CheckWritten(error, buffer);
    }
}

void ATASmartWriteLogSectorAbortWA::_CheckWritten(const KivCommandsLExcept& error, ByteView buffer) {
    Bytes written(buffer.size());
    ATASmartReadLogSectorAbortWA(xfer_).DoSmartReadLogSector(written);
    if (std::ranges::equal(written, buffer)) return;
    LOG_ERROR(L"The log does not hold what was written");
    throw error;
}

}  // namespace ostrivan

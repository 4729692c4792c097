#include "storage/commands/ata/ata_command_base.h"

#include <algorithm>
#include <ios>

#include "common/owned.h"
#include "common/text.h"
#include "platform/devices.h"

namespace ostrivan {
namespace {

bool IsAllZero(ByteView data) {
    return std::ranges::all_of(data, [](uint8_t byte) { return byte == 0; });
}

bool SaysReadyWithoutError(const AtaTaskFileOut& registers) {
    constexpr uint8_t kJudgedBits = ata::kStatusError | ata::kStatusBusy | ata::kStatusReady;
    return (registers.status & kJudgedBits) == ata::kStatusReady;
}

struct RegisterFault {
    KivCommandsLExcept::Code code;
    const wchar_t* text;
};

// For registers that do not say "ready, no error".
RegisterFault Diagnose(const AtaTaskFileOut& registers) {
    using enum KivCommandsLExcept::Code;
    if (registers.status & ata::kStatusError) {
        if (registers.error & ata::kErrorAborted) return {kAborted, L"Device aborted. "};
        if (registers.error & ata::kErrorUncorrectable) return {kUncorrectable, L"Data contains uncorrectable error. "};
        return {kDeviceError, L""};
    }
    if (registers.status & ata::kStatusBusy) return {kBusy, L"Device busy. "};
    return {kNotReady, L"Device not ready. "};
}

}  // namespace

template <class Transfer>
AtaTaskFileOut ATACommandBase::_Send(const LogSite& site, const wchar_t* transferName, Transfer transfer) {
    if (const int result = xfer_.Open(); result != kSuccess) {
        LOG_AT(site, kLogError, L"Failed to open device, Kiv error[" << result << L"]");
        throw KivCommandsLExcept(result, xfer_.lastError);
    }
    const ScopeExit close([&] { xfer_.Close(); });

    AtaTaskFileOut registers;
    if (const int result = transfer(registers); result != kSuccess) {
        LOG_AT(site, kLogError, transferName << L" Failed, Kiv error[" << result << L"]");
        throw KivCommandsLExcept(result, xfer_.lastError);
    }
    return registers;
}

AtaTaskFileOut ATACommandBase::_NonData(const LogSite& site, const AtaTaskFileIn& command) {
    return _Send(site, L"Xfer Non_Data",
                 [&](AtaTaskFileOut& registers) { return xfer_.Non_Data(registers, command, kTimeoutSeconds); });
}

AtaTaskFileOut ATACommandBase::_DataIn(const LogSite& site, const AtaTaskFileIn& command, std::span<uint8_t> data,
                                       uint32_t timeout) {
    return _Send(site, L"PIO DataIn", [&](AtaTaskFileOut& registers) {
        return xfer_.PIO_DataIn(registers, command, data.data(), static_cast<uint32_t>(data.size()), timeout);
    });
}

AtaTaskFileOut ATACommandBase::_DataOut(const LogSite& site, const AtaTaskFileIn& command, ByteView data,
                                        uint32_t timeout) {
    return _Send(site, L"PIO DataOut", [&](AtaTaskFileOut& registers) {
        return xfer_.PIO_DataOut(registers, command, data.data(), static_cast<uint32_t>(data.size()), timeout);
    });
}

void ATACommandBase::_CheckFisAndThrow(const AtaTaskFileOut& registers) {
    if (SaysReadyWithoutError(registers)) return;

    const RegisterFault fault = Diagnose(registers);
    LOG_ERROR(fault.text << L"STATUS[0x" << std::hex << registers.status << L"], ERROR[0x" << registers.error << L"]");
    throw KivCommandsLExcept(fault.code, 0);
}

void ATACommandBase::_CheckReadTolerantly(const AtaTaskFileOut& registers, ByteView data) {
    try {
        _CheckFisAndThrow(registers);
    } catch (const KivCommandsLExcept& error) {
        if (error.code == KivCommandsLExcept::kAborted) {
            _DoReadOperationToClearAtaRegistry();
            _CheckAbortBitAndZeroBufferAndRethrow(error, data);
        } else if (_FailedWithoutData(registers, data)) {
            throw;
        }
    }
}

void ATACommandBase::_CheckAbortBitAndZeroBufferAndRethrow(const KivCommandsLExcept& error, ByteView buffer) {
    if (error.code != KivCommandsLExcept::kAborted) throw error;
    if (IsAllZero(buffer)) {
        LOG_ERROR(L"Buffer all zero");
        throw error;
    }
}

void ATACommandBase::_DoReadOperationToClearAtaRegistry() {
    const std::string path = xfer_.GetPath();
    const auto device = platform::Device(AnsiToWide(path), platform::kReadWrite);
    if (!device) {
        LOG_ERROR(L"Failed to open the dev path: " << path);
        return;
    }
    Bytes sector(ata::kSectorSize);
    DWORD read = 0;
    if (!device.Read(0, sector, &read)) LOG_ERROR(L"Failed to read operation to clear ATA registry");
}

bool ATACommandBase::_FailedWithoutData(const AtaTaskFileOut& registers, ByteView data) {
    return !SaysReadyWithoutError(registers) && IsAllZero(data);
}

}  // namespace ostrivan

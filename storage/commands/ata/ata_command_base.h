// The base of every ATA command class: one command is one open, transfer and close on a borrowed transport.
//
// Every failure is logged and then thrown as KivCommandsLExcept. One thread at a time may use a command class and
// its transport.
#pragma once

#include <cstdint>
#include <span>

#include "common/bytes.h"
#include "common/log.h"
#include "interfaces/storage/ata_transfer.h"
#include "storage/commands/ata/ata_registers.h"
#include "storage/commands/ata/command_error.h"

namespace ostrivan {

class ATACommandBase {
public:
    explicit ATACommandBase(IAtaXfer& xfer) : xfer_(xfer) {}

protected:
    static constexpr const wchar_t* kLogTag = L"KivCommands";
    static constexpr uint32_t kTimeoutSeconds = 15;

    // Each returns the drive's registers, which the caller judges. Failures are logged in the name of `site`.
    AtaTaskFileOut _NonData(const LogSite& site, const AtaTaskFileIn& command);
    AtaTaskFileOut _DataIn(const LogSite& site, const AtaTaskFileIn& command, std::span<uint8_t> data,
                           uint32_t timeout = kTimeoutSeconds);
    AtaTaskFileOut _DataOut(const LogSite& site, const AtaTaskFileIn& command, ByteView data,
                            uint32_t timeout = kTimeoutSeconds);

    // Returns only when the status says "ready, no error".
    static void _CheckFisAndThrow(const AtaTaskFileOut& registers);
    // The check of a read into a zeroed buffer whose registers some drivers and bridges garble: an error counts only
    // when no data arrived.
    void _CheckReadTolerantly(const AtaTaskFileOut& registers, ByteView data);
    // Some drivers report an abort for a command that worked. Throws `error` again unless it is an abort and `buffer`
    // holds data.
    static void _CheckAbortBitAndZeroBufferAndRethrow(const KivCommandsLExcept& error, ByteView buffer);
    // Lets the drive and its driver complete one ordinary read, after which they no longer report the registers of a
    // failed command. Failures are only logged.
    void _DoReadOperationToClearAtaRegistry();

    // Whether a read into a zeroed buffer delivered nothing while the registers do not say "ready, no error". Some
    // drivers return no status at all, which reads as "not ready"; that is forgiven only when data arrived.
    static bool _FailedWithoutData(const AtaTaskFileOut& registers, ByteView data);

    IAtaXfer& xfer_;

private:
    template <class Transfer>
    AtaTaskFileOut _Send(const LogSite& site, const wchar_t* transferName, Transfer transfer);
};

}  // namespace ostrivan

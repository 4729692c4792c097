// How the ATA and SCSI command classes fail, and how a command object turns that into its result.
#pragma once

#include <cstdint>
#include <string>

#include "storage/commands/factory/guard_command.h"

namespace ostrivan {

// Not a std::exception, so that handlers can tell a failing drive from a failing program.
struct KivCommandsLExcept {
    // Besides these, `code` can be any failure result of IAtaXfer.
    enum Code : int32_t {
        kRefused = 2,  // the device path cannot be opened, or a buffer has the wrong size
        kRequestFailed = 6,
        kAborted = 10,
        kDeviceError = 11,
        kBusy = 12,
        kNotReady = 14,
        kUncorrectable = 15,
    };

    KivCommandsLExcept(int32_t failure, uint32_t error) : code(failure), systemError(static_cast<int32_t>(error)) {}

    int32_t code;
    std::string message;  // always empty: what went wrong is in the log
    int32_t systemError;
};

void LogCommandError(const LogSite& site, const KivCommandsLExcept& error) noexcept;

template <class Body>
int GuardAtaCommand(const LogSite& site, Body&& body) noexcept {
    return GuardCommand(site, LogCommandError, body);
}

}  // namespace ostrivan

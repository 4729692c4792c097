// Failures climb through three layers: transport, command and feature. Each layer logs a line before it throws; a
// feature turns the lower two into a FeatException, whose value is the number on the error screen.
#pragma once

#include <cstdint>
#include <string>

#include "linux/system/logger.h"

namespace ostrivan {

struct XferException {
    enum eError : int32_t {
        eOpenFailed = 2,  // the NVMe transport also uses it for a failed ioctl
        eIoctlFailed = 3,
        eUnexpectedResponse = 5,
        eDescriptorError = 6,
        eDriverStatus = 7,
        eCommandAborted = 8,
        eIncompleteTransfer = 9,  // a command with data that moved less than all of it
    };

    XferException(eError code, const char* text) : error(code), message(text != nullptr ? text : "") {}

    eError error;
    std::string message;
};

struct CmdException {
    enum eError : int32_t {
        eAdminCmdFailed = 2,
        eFormatFailed = 7,
        eAbortBitSet = 8,
        eErrorBitSet = 9,
        eBusyBitSet = 10,
        eInvalidDataSize = 12,
    };

    CmdException(eError code, const char* text) : error(code), message(text != nullptr ? text : "") {}

    eError error;
    std::string message;
};

struct FeatException {
    enum eError : int32_t {
        eKeyFailed = 3,
        eInvalidFolder = 7,
        eFileOpenFailed = 10,
        eDecryptFailed = 11,
        eInvalidEntry = 13,
        eHeaderUnreadable = 15,
        eIdentifyCommandFailed = 20,
        eIdentifyTransferFailed = 21,
        eNotSupported = 23,
        eFrozen = 24,
        eUnlockFailed = 25,
        eSetPasswordFailed = 27,
        eErasePrepareFailed = 28,
        eEraseFailed = 29,
        eEncrypted = 30,
        eDeviceChanged = 31,         // the node no longer answers as the drive that the user confirmed
        eNamespacesUnattached = 32,  // the drive has namespaces that no controller of the computer reaches
    };

    FeatException(eError code, const char* text) : error(code), message(text != nullptr ? text : "") {}
    FeatException(eError code, const std::string& text) : error(code), message(text) {}

    eError error;
    std::string message;
};

template <typename Exception>
[[noreturn]] void LogAndThrow(const char* function, typename Exception::eError error, const std::string& message) {
    Logger::LogErr(function, message);
    throw Exception(error, message.c_str());
}

}  // namespace ostrivan

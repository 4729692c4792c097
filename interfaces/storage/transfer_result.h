// What the transports and their library controls answer besides kSuccess and kFailure. Each interface says which of
// these it uses.
#pragma once

#include "interfaces/result.h"

namespace ostrivan {

inline constexpr int kXferFailed = 3;         // the exchange failed, or its arguments were refused
inline constexpr int kXferException = 4;      // a standard exception was caught
inline constexpr int kXferRejected = 6;       // the system or the driver refused the request
inline constexpr int kXferOpenFailed = 7;     // the drive could not be opened
inline constexpr int kXferUnsupported = 8;    // the drive cannot be reached with this kind of transport
inline constexpr int kXferInvalidDetail = 9;  // the device index was not made by this library's scanner
inline constexpr int kXferScsiStatus = 13;    // the SCSI status was not GOOD; the sense data says why

}  // namespace ostrivan

// The system's ANSI code page, in which the output of Windows' own console programs is read.
#pragma once

namespace ostrivan::platform {

extern "C" unsigned GetPlatformAnsiCodePage();

}  // namespace ostrivan::platform

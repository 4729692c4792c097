#include "platform/code_page.h"

#include <windows.h>

namespace ostrivan::platform {

unsigned GetPlatformAnsiCodePage() {
    return GetACP();
}

}  // namespace ostrivan::platform

#include "sim/code_page.h"

#include "platform/code_page.h"
#include "sim/computer.h"

namespace ostrivan::sim {

extern "C" unsigned GetPlatformAnsiCodePage() {
    return Computer::Current().Component<CodePage>().ansi;
}

}  // namespace ostrivan::sim

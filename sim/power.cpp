#include "sim/power.h"

#include "sim/computer.h"

namespace ostrivan::sim {

bool Power::Restart() {
    ++restarts;
    return true;
}

bool Power::ShutDown() {
    ++shutdowns;
    return true;
}

extern "C" platform::IPower* GetPlatformPower() {
    return &Computer::Current().Component<Power>();
}

}  // namespace ostrivan::sim

// Which mode a drive's settings amount to, and which of them must be switched to reach another.
#pragma once

#include "features/optimization/module/messages.h"

namespace ostrivan::optimization {

// What a drive has for going faster.
struct Abilities {
    bool caching;
    bool lowPower;
};

Mode _DecidePOMode(Abilities abilities, const POMODE_INFO& info);

Switches ChooseChanges(Abilities abilities, const POMODE_INFO& info, const POPresMsg& request);

}  // namespace ostrivan::optimization

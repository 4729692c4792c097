// A drive that is not ours, or whose driver blocks the vendor tunnel, can still be reached by lesser roads.
#pragma once

#include "storage/commands/nvme/command_guard.h"

namespace ostrivan {

// False, after logging it, when a command on the road failed. Any other exception passes: no other road would help.
template <class Road>
bool TryRoad(const LogSite& site, Road&& road) {
    try {
        road();
        return true;
    } catch (const NVMeCmdException& failure) {
        LogNVMeException(site, failure);
        return false;
    }
}

}  // namespace ostrivan

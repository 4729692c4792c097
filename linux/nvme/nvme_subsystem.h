// Which NVMe controllers are one drive. A drive is an NVM subsystem, and the standard names it: its controllers report
// the subsystem's qualified name, say that it may have more than one controller, and each has an identifier of its
// own. A model and a serial number that match tell nothing: clones and placeholders share them.
#pragma once

#include <vector>

#include "linux/records.h"

namespace ostrivan {

// True for two different controllers of one subsystem. A controller without a subsystem name, or whose subsystem has
// only one controller, is a drive on its own.
bool AreControllersOfOneDrive(const DevInfo& one, const DevInfo& other);

// True where a node, read afresh, still holds the controller that was read before: the same model and serial number,
// the same subsystem and the same controller id. A subsystem's controller is its id, wherever its node is.
bool IsSameController(const DevInfo& before, const DevInfo& now);

// The other controllers of the drive among the nodes, in their order.
std::vector<DevInfo> OtherControllersOf(const DevInfo& drive, const std::vector<DevInfo>& nodes);

}  // namespace ostrivan

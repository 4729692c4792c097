// Which IDENTIFY DEVICE answers come from one disk. By the ATA command set a disk is its World Wide Name: two disks
// with different names are two disks, whatever their serial numbers say, and one name is one disk. Older disks have
// none, and then only the model and the serial number can tell, which clones and placeholders share.
#pragma once

#include "linux/records.h"

namespace ostrivan {

enum class AtaDiskMatch {
    kSameDisk,   // the same World Wide Name; or, where either has none, the same model and serial number
    kOtherDisk,  // different World Wide Names; or, where either has none, another model or serial number
    kUntold,     // no World Wide Name on one side, and the same model with a serial number of blanks, which names none
};

// The one rule for both the scan, which lists a node as a disk of its own unless it is the same disk as the one just
// kept, and the erase, which changes nothing on a node that now holds another disk.
AtaDiskMatch MatchAtaDisks(const DevInfo& one, const DevInfo& other);

}  // namespace ostrivan

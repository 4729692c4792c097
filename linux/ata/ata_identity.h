// Which IDENTIFY DEVICE answers come from one disk. By the ATA command set a disk is its World Wide Name: two disks
// with different names are two disks, whatever their serial numbers say. One disk answers alike each time, with its
// name or always without one, and with one model and serial number, so answers that differ in any of these come from
// two disks, as where two were given one name. Older disks have no name, and then only the model and the serial number
// can tell, which clones and placeholders share.
#pragma once

#include "linux/records.h"

namespace ostrivan {

enum class AtaDiskMatch {
    // One model and serial number, and one World Wide Name, or none on either side and a serial number not blank.
    kSameDisk,
    // Another model, serial number or World Wide Name, or a name on one side only.
    kOtherDisk,
    // No World Wide Name on either side, and one model and a serial number of blanks, which names no disk.
    kUntold,
};

// The one rule for both the scan, which lists a node as a disk of its own unless it is the same disk as the one just
// kept, and the erase, which changes nothing on a node that now holds another disk.
AtaDiskMatch MatchAtaDisks(const DevInfo& one, const DevInfo& other);

}  // namespace ostrivan

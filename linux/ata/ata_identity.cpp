#include "linux/ata/ata_identity.h"

namespace ostrivan {

AtaDiskMatch MatchAtaDisks(const DevInfo& one, const DevInfo& other) {
    if (one.worldWideName && other.worldWideName) {
        return *one.worldWideName == *other.worldWideName ? AtaDiskMatch::kSameDisk : AtaDiskMatch::kOtherDisk;
    }
    if (one.modelName != other.modelName || one.serialNumber != other.serialNumber) {
        return AtaDiskMatch::kOtherDisk;
    }
    return IsBlank(one.serialNumber) ? AtaDiskMatch::kUntold : AtaDiskMatch::kSameDisk;
}

}  // namespace ostrivan

#include "linux/ata/ata_identity.h"

namespace ostrivan {

AtaDiskMatch MatchAtaDisks(const DevInfo& one, const DevInfo& other) {
    if (one.worldWideName != other.worldWideName || one.modelName != other.modelName ||
        one.serialNumber != other.serialNumber) {
        return AtaDiskMatch::kOtherDisk;
    }
    return one.worldWideName || !IsBlank(one.serialNumber) ? AtaDiskMatch::kSameDisk : AtaDiskMatch::kUntold;
}

}  // namespace ostrivan

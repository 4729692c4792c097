#pragma once

#include "common/command_objects.h"
#include "interfaces/storage/portable_ssd.h"

namespace ostrivan {

// The drive's portable-drive object with its status read, or null for a drive that does not answer as one.
inline Owned<IKiv_PortableSSD> OpenPortableDrive(IKivManager* storage, IKivDevIndex& device) {
    auto drive = CreateCommandObject<IKiv_PortableSSD>(storage, &device);
    if (!drive || drive->Init(/*fingerprintCapable=*/false) != kSuccess || drive->CheckStatus() != kSuccess)
        return nullptr;
    return std::move(drive.object);
}

}  // namespace ostrivan

#include "common/volume_lock.h"

#include <windows.h>

#include <winioctl.h>

#include "platform/volumes.h"

namespace ostrivan {

VolumeLock::VolumeLock(wchar_t driveLetter)
    : volume_(platform::VolumeDevicePath(driveLetter), platform::kReadWrite, platform::kShareReadWrite) {
    if (!volume_ || !volume_.Control(FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0)) return;
    locked_ = true;
    if (volume_.Control(FSCTL_DISMOUNT_VOLUME, nullptr, 0, nullptr, 0)) return;
    const DWORD error = GetLastError();
    volume_.Control(FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0);
    locked_ = false;
    SetLastError(error);
}

VolumeLock::~VolumeLock() {
    if (locked_) volume_.Control(FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0);
}

}  // namespace ostrivan

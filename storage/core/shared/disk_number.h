// From a disk's interface path to the N of \\.\PhysicalDriveN.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrivan {

// Nothing when the disk cannot be opened or does not tell.
std::optional<uint32_t> ReadDiskNumber(const std::wstring& interfacePath);

}  // namespace ostrivan

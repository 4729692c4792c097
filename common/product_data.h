// The maker's product data: model names, patterns and bus tokens. The simulated drives report the same.
#pragma once

namespace ostrivan::product {

inline constexpr char kSataModel[] = "Velmora SSD S410 500GB";
inline constexpr char kNvmeModel[] = "Velmora SSD N720 1TB";

// Byte 1 of the commands in which the portable drive's bridge takes an NVMe admin command.
inline constexpr unsigned char kBridgeSignature = 0x56;

}  // namespace ostrivan::product

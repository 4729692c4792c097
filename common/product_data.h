// The maker's product data: model names, patterns and bus tokens. The simulated drives report the same.
#pragma once

namespace ostrivan::product {

inline constexpr char kSataModel[] = "Velmora SSD S410 500GB";
inline constexpr char kNvmeModel[] = "Velmora SSD N720 1TB";

// Byte 1 of the commands in which the portable drive's bridge takes an NVMe admin command.
inline constexpr unsigned char kBridgeSignature = 0x56;

// Compared with lower-cased texts. The maker's token starts the INQUIRY vendor of its USB drives and occurs in the
// provider of its NVMe driver; the other is the first seven characters of a portable drive's INQUIRY product.
inline constexpr char kMakerToken[] = "velmora";
inline constexpr char kPortableInquiryToken[] = "portabl";

}  // namespace ostrivan::product

// The maker's product data: model names, patterns and bus tokens. The simulated drives report the same.
// The long tables of rules and firmware versions by model are in product_models.h.
#pragma once

namespace ostrivan::product {

// The maker's name as its code-signing certificate displays it.
inline constexpr wchar_t kCodeSigner[] = L"Velmora Electronics";

// The title of the user interface's main window.
inline constexpr wchar_t kWindowTitle[] = L"Velmora Ostrivan";

inline constexpr char kSataModel[] = "Velmora SSD S410 500GB";
inline constexpr char kNvmeModel[] = "Velmora SSD N720 1TB";

// A portable drive's model name begins with one of these; an OEM drive's with the prefix. Case matters in both.
inline constexpr const char* kPortableModels[] = {
    "Velmora Portable SSD R10", "Velmora Portable SSD R20", "Velmora Portable SSD R30", "Velmora Portable SSD R40",
    "Velmora Portable SSD R45", "Velmora Portable SSD R60", "Velmora Portable SSD R80",
};
inline constexpr char kOemModelPrefix[] = "VELMORA VQ";

// In the lower-cased model name of a portable drive that has a fingerprint sensor.
inline constexpr char kFingerprintModelToken[] = "biokey";

// Patterns for a whole model name, matched without regard to case. A model number is a series letter and three
// digits: S for SATA, N7 for the NVMe family. A SCSI-translating driver reports the name without anything behind it.
inline constexpr const char* kMakerModelPatterns[] = {"velmora ssd [a-z]?[0-9]{3}.*", "velmora n7[0-9]{2}.*"};
inline constexpr const char* kTranslatedNvmeModelPatterns[] = {"velmora ssd n7[0-9]{2}", "velmora n7[0-9]{2}"};
inline constexpr const char* kNvmeDriverModelPatterns[] = {"velmora ssd n7[0-4][0-9]"};

// Degrees Celsius, for a drive whose limits the update server does not give.
inline constexpr int kHighTemperature = 70;
inline constexpr int kTooHighTemperature = 80;

// Occurs in the names of the NVMe models that need 16 threads to reach their random performance.
inline constexpr char kHighEndNvmeModelWord[] = "SSD N78";
// Occurs in the name of the maker's NVMe driver; case matters.
inline constexpr char kMakerDriverWord[] = "Velmora";
// One of these occurs in the lower-cased name of each NVMe model that can be diagnosed through other drivers too.
inline constexpr const char* kInboxDriverModelFragments[] = {"ssd n740", "ssd n760", "ssd n780"};

// Byte 1 of the commands in which the portable drive's bridge takes an NVMe admin command.
inline constexpr unsigned char kBridgeSignature = 0x56;

// Compared with lower-cased texts. The maker's token starts the INQUIRY vendor of its USB drives and occurs in the
// provider of its NVMe driver; the other is the first seven characters of a portable drive's INQUIRY product.
inline constexpr char kMakerToken[] = "velmora";
inline constexpr char kPortableInquiryToken[] = "portabl";

// Pairs that mark a portable drive's lower-cased device path: on USB, and as an NVMe controller on a PCIe tunnel.
inline constexpr char kUsbVendorToken[] = "ven_velmora";
inline constexpr char kPortableProductToken[] = "prod_portable";
inline constexpr char kPciVendorToken[] = "ven_7e1a";
inline constexpr char kPortablePciDeviceToken[] = "dev_c880";
// The same for the disk below such a controller.
inline constexpr char kNvmeVendorToken[] = "ven_nvme";
inline constexpr char kPortableNvmeProductToken[] = "prod_velmora_portable";

}  // namespace ostrivan::product

// Finds the ATA, SCSI and USB drives, and tries out how each can be reached.
#pragma once

#include <optional>
#include <string>

#include "interfaces/storage/ata_library.h"
#include "storage/core/shared/scanner_base.h"

namespace ostrivan {

class AtaDevScanner : public ScannerBase {
private:
    struct Decision {
        KivDevType type = KivDevType::Unknown;  // then the disk is left out
        AtaPassThrough passThrough = AtaPassThrough::None;
    };

    struct Identification {
        std::string vendor;
        std::string product;
    };

    void _ScanImp(IKivCScanResult* result) override;
    void _ScanImpWithPath(IKivCScanResult* result, const char* path) override;

    static void EnumerateDisks(IKivCScanResult& result);
    static void ScanOneDisk(IKivCScanResult& result, const std::string& path);
    static Decision _DecideStartingWithAdapterBusType(const std::string& path);
    static Decision DecideBehindUsbBridge(const std::string& path, const Identification& identification);
    // Whether IDENTIFY DEVICE gets through.
    static bool _SendPassThrough(IAtaXfer&& transport);
    static std::optional<Identification> _ScsiInquiry(const std::string& path);
};

}  // namespace ostrivan

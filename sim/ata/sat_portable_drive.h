// The maker's portable drive behind a USB-to-SATA bridge (kind "portable-sat", with "protocol": "plain" or "hashed",
// and optionally "name" and "password"; with a password it starts locked).
//
// The bridge takes its requests as vendor SMART log pages, and aborts one that its state does not allow.
#pragma once

#include <optional>
#include <string>

#include "sim/ata/sat_shadow_area.h"
#include "sim/ata/usb_drive.h"
#include "sim/portable/bridge_maintenance.h"

namespace ostrivan::sim {

class SatPortableDrive : public UsbDrive {
public:
    enum class Dialect { kPlain, kHashed };
    enum Mode : uint8_t { kNothingSet = 1, kNoPassword = 2, kUnlocked = 3, kLocked = 4 };

    explicit SatPortableDrive(Computer& computer, const DriveSetup& setup = {}, Dialect dialect = Dialect::kHashed);

    bool IsHashed() const { return dialect_ == Dialect::kHashed; }
    Mode CurrentMode() const;
    // As after a set-up and a power cycle.
    void LockWith(const std::string& newPassword);

    uint32_t protocolVersion;  // as reported; the dialect does not follow a change
    std::optional<std::string> name;
    std::optional<std::string> password;
    bool locked = false;

    // The page that the next read of the hashing numbers gives: at first byte i is i. Each read changes the nonce.
    Bytes hashingNumbers;
    Bytes randomKey{0x3A, 0x91, 0x5C, 0xE7, 0x08, 0xB2, 0x6D, 0xF4};

    portable::BridgeMaintenance bridge;
    SatShadowArea shadow{*this};

protected:
    void ReadBytes(uint64_t offset, std::span<uint8_t> buffer) override;

private:
    void AddInformationPages();
    void AddRequestPages();

    Bytes CurrentInformation() const;
    // Each is false when the bridge refuses.
    bool Proves(ByteView credential);
    bool SetMasterInformation(ByteView page);
    bool ChangeMasterInformation(ByteView page);
    bool FactoryReset(ByteView page);

    const Dialect dialect_;
    Bytes servedNumbers_;  // good for one proof
};

}  // namespace ostrivan::sim

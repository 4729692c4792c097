// The maker's portable drive that speaks TCG Opal behind its USB bridge. It starts as it is sold: owned and set up,
// with neither a name nor a password.
//
// In a description it is of kind "portable-tcg", optionally with "name" and "password"; with a password it starts
// locked. The product looks for a fingerprint reader only on a model with "BioKey" in its name.
#pragma once

#include <string>

#include "sim/nvme/bridge_drive.h"
#include "sim/portable/bridge_maintenance.h"
#include "sim/portable/fingerprint_reader.h"
#include "sim/portable/shadow_area.h"
#include "sim/tcg/opal_device.h"

namespace ostrivan::sim {

class TcgPortableDrive : public NvmeBridgeDrive {
public:
    // The record that the product keeps in `opal.tables.dataStore`.
    enum RecordRow : size_t {
        kStructVersion = 0,
        kSetupState = 2,
        kImageValid = 3,
        kImageVersion = 4,
        kTcgVersion = 12,
        kName = 16,
        kRecordSize = 144,
    };

    explicit TcgPortableDrive(Computer& computer, const DriveSetup& setup = {});

    // Each leaves the drive as the product's own operation would.
    void SetName(const std::string& name);
    void SetPassword(const std::string& password);  // unlocked until the next power cycle
    void LockWith(const std::string& password);
    void AddFingerprint(size_t slot, const std::string& name);
    // As a revert leaves it: not owned, the Locking SP inactive.
    void MakeFactoryFresh();

    std::string Name() const;

    OpalDevice opal;
    portable::ShadowArea shadow;
    portable::FingerprintReader reader;
    portable::BridgeMaintenance maintenance;

private:
    void TakeOwnership();
    NvmeStatus ServeTcg(const SecurityCommand& command);
    bool ServeShadowArea(const SecurityCommand& command);
};

}  // namespace ostrivan::sim

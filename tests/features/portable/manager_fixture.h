/*
 * Loads the portable-drive manager and connects it to a simulated computer whose first drive is
 * disk 0. Connect must come before calls that reach a drive, since it scans and hands the manager
 * the lists it searches.
 */
#pragma once

#include "common/portable_manager.h"
#include "sim/portable/tcg_portable_drive.h"
#include "tests/support/scanned_computer.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

inline constexpr char kSensorModel[] = "Velmora Portable SSD R45 BioKey";

class PortableManagerTest : public SimulatedTest {
protected:
    PortableManagerTest() {
        if (!manager.Load(LOG_SITE)) throw std::runtime_error("cannot load the portable-drive manager");
    }

    // The drive is disk 0.
    template <class Drive = sim::TcgPortableDrive>
    Drive& Connect(const sim::DriveSetup& setup = {}) {
        auto& drive = computer.Add<Drive>(setup);
        service.Scan();
        manager->SetCommonObjs(service.GetKivManager(), service.GetDevIndexList());
        return drive;
    }

    PSSDState State() {
        PSSDState state;
        EXPECT_EQ(manager->GetState(kDisk, &state, &anyFingerprint), 1);
        return state;
    }

    static constexpr uint8_t kDisk = 0;

    // Declared before the manager, so it is destroyed after it and what SetCommonObjs handed over
    // outlives its user.
    ScannedComputer service;
    PortableManager manager;
    bool anyFingerprint = false;
};

}  // namespace ostrivan::test

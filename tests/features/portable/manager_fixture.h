#pragma once

#include "interfaces/portable/portable_manager.h"
#include "sim/portable/tcg_portable_drive.h"
#include "tests/support/scanned_computer.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

inline constexpr char kSensorModel[] = "Velmora Portable SSD R45 BioKey";

class PortableManagerTest : public SimulatedTest {
protected:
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

    ScannedComputer service;
    Library library{kPortableManagerLibrary};
    Owned<IPSSD> manager = Create();
    bool anyFingerprint = false;

private:
    Owned<IPSSD> Create() const {
        Owned<IPSSD> created;
        Export<decltype(CreateNew_PSSD)>(library, "CreateNew_PSSD")(Out(created));
        created->Init();
        return created;
    }
};

}  // namespace ostrivan::test

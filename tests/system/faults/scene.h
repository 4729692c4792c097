// What one trial of a sweep runs in: a computer of its own with the drive under test between two drives just like it,
// and fresh business managers. The libraries stay loaded from trial to trial.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/command_objects.h"
#include "common/owned.h"
#include "common/portable_manager.h"
#include "interfaces/diagnosis/diagnosis_manager.h"
#include "interfaces/over_provisioning/over_provisioning.h"
#include "interfaces/security/data_security_manager.h"
#include "interfaces/security/psid_revert_manager.h"
#include "sim/computer.h"
#include "tests/support/scanned_computer.h"

namespace ostrivan::test {

struct Model {
    std::string name;
    std::string description;  // as in sim/description.h
    std::function<void(sim::Drive&)> adjust;
};

namespace models {

extern const Model kSata, kSataOverSat, kUsb, kScsi;
extern const Model kNvmeInbox, kNvmeMaker, kNvmeRaid, kNvmeUnknown, kNvmeWithoutTunnel, kNvmeWithOnlyScsi, kNvmeBridge;
extern const Model kPortableTcg, kPortableSensor, kPortablePci, kPortableHashed, kPortablePlain;

}  // namespace models

struct Libraries {
    ScannedComputer service;
    Library diagnosis{L"Corvish.dll"};
    Library partitions{kIstrelLibrary};
    Library portable{kPortableManagerLibrary};
    Library revert{kPsidRevertLibrary};
    Library security{L"Obrick.dll"};
};

class Scene {
public:
    // `prepare` is done to all three drives, so that a command that goes astray is carried out.
    Scene(Libraries& libraries, const Model& model, const std::function<void(sim::Drive&)>& prepare);

    // Lists the drives and hands the list to the managers. False when the drive under test is not on it.
    bool Scan();
    // Has the disk-information manager read the listed drives, which is slow.
    bool ReadDisks();
    IDIM& DiskInfo() { return *service_.GetDIM(); }

    template <class Interface>
    CreatedObject<Interface> Create() {
        return CreateCommandObject<Interface>(service_.GetKivManager(), DeviceAt(devices_.get(), disk));
    }

    sim::Computer computer;
    sim::Drive& before;
    sim::Drive& drive;
    sim::Drive& after;
    uint8_t disk = 0;  // the drive's index in the scan

private:
    ScannedComputer& service_;
    Owned<IKivDevIndexList> devices_;

public:
    OwnedByDelete<IDIS> diagnosis;
    Owned<IIstrel> partitions;
    PortableManager portable;
    Owned<IQuellis> revert;
    Owned<IObrick> security;
};

// Every drive of a scene starts with the user's data in one sector.
bool HasUserData(const sim::Drive& drive);

template <class Kind>
Kind& As(sim::Drive& drive) {
    return dynamic_cast<Kind&>(drive);
}

}  // namespace ostrivan::test

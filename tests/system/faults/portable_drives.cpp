/*
 * Gives the sweeps one way to set up and read three unlike kinds of portable drive. StateOf, Name
 * and Protect try Tcg and then Pci, and treat what is left as Sat; Lock builds on Protect.
 */
#include "tests/system/faults/portable_drives.h"

namespace ostrivan::test::portable_drives {
namespace {

// A half-made change of a TCG drive reads as a password that nobody knows.
std::string PasswordOf(const sim::tcg::OpalTables& tables) {
    const std::string& pin = tables.admins[0].pin;
    const bool hasPassword = pin != tables.msid;
    // A pin equal to the msid means no password. Then the three switches must be off; with "old"
    // they must be on, and the second admin must have "old" too.
    const bool agree = (!hasPassword || tables.admins[1].pin == pin) && tables.readLockEnabled == hasPassword &&
                       tables.writeLockEnabled == hasPassword && tables.mbrEnabled == hasPassword;
    if (!agree) return "torn";
    return hasPassword ? pin : "";
}

}  // namespace

// The result holds references and a pointer into the drive, so it must not outlive it.
State StateOf(Drive& drive) {
    if (auto* tcg = dynamic_cast<Tcg*>(&drive)) {
        return {tcg->Name(),          PasswordOf(tcg->opal.tables),
                tcg->opal.IsLocked(), tcg->firmwareSlots.committedImage,
                tcg->shadow,          &tcg->maintenance};
    }
    if (auto* pci = dynamic_cast<Pci*>(&drive)) {
        auto& bridge = pci->bridge;
        return {bridge.name,   bridge.password, bridge.mode == bridge.kLocked, pci->firmwareSlots.committedImage,
                bridge.shadow, nullptr};
    }
    Sat& sat = As<Sat>(drive);
    return {sat.name.value_or(""), sat.password.value_or(""), sat.locked, sat.microcode.image, sat.shadow, &sat.bridge};
}

void Name(Drive& drive) {
    if (auto* tcg = dynamic_cast<Tcg*>(&drive)) return tcg->SetName("Ann");
    if (auto* pci = dynamic_cast<Pci*>(&drive)) return pci->SetName("Ann");
    As<Sat>(drive).name = "Ann";
}

void Protect(Drive& drive) {
    Name(drive);
    if (auto* tcg = dynamic_cast<Tcg*>(&drive)) return tcg->SetPassword("old");
    if (auto* pci = dynamic_cast<Pci*>(&drive)) return pci->SetPassword("old");
    As<Sat>(drive).password = "old";
}

void Lock(Drive& drive) {
    Protect(drive);
    drive.PowerCycle();
}

}  // namespace ostrivan::test::portable_drives

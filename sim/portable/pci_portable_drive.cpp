/*
 * Sets up an NVMe drive whose password state lives in the bridge, and puts that bridge straight
 * into the state a test or description asks for, without going through its commands.
 */
#include "sim/portable/pci_portable_drive.h"

#include <algorithm>

#include "common/product_data.h"
#include "common/text.h"
#include "sim/description.h"

namespace ostrivan::sim {
namespace {

using portable::CommandBridge;

DriveSetup WithPortableModel(DriveSetup setup) {
    // A description without a model gets the last one in the product's list.
    if (setup.model.empty()) setup.model = std::end(product::kPortableModels)[-1];
    return setup;
}

std::wstring PciId() {
    return AnsiToWide(std::string(product::kPciVendorToken) + "&" + product::kPortablePciDeviceToken);
}

Drive& Describe(Computer& computer, const DriveSetup& setup, const Json::Value& values) {
    auto& drive = computer.Add<PciPortableDrive>(setup);
    if (values.isMember("name")) drive.SetName(values["name"].asString());
    if (values.isMember("password")) drive.LockWith(values["password"].asString());
    return drive;
}

const DriveKind kKind("portable-pci", Describe);

}  // namespace

PciPortableDrive::PciPortableDrive(Computer& computer, const DriveSetup& setup)
    : NvmeDrive(computer, WithPortableModel(setup), NvmeDriver::kInbox, PciId()) {
    security.offersTcg = false;
    security.passwordStatus.reset();
    // Asks the bridge at each call instead of keeping a copy, so a change of mode counts at once.
    translation.isLocked = [this] { return bridge.mode == CommandBridge::kLocked; };
}

void PciPortableDrive::SetName(const std::string& name) {
    bridge.name = name;
    // Raises kNothingSet to kNoPassword but leaves the higher kUnlocked and kLocked alone, so
    // naming a locked drive does not open it.
    bridge.mode = std::max<uint8_t>(bridge.mode, CommandBridge::kNoPassword);
}

void PciPortableDrive::SetPassword(const std::string& password) {
    bridge.password = password;
    bridge.mode = CommandBridge::kUnlocked;
}

void PciPortableDrive::LockWith(const std::string& password) {
    SetPassword(password);
    // The bridge turns kUnlocked into kLocked on a power cycle, so the password has to be set
    // before.
    PowerCycle();
}

}  // namespace ostrivan::sim

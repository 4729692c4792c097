#include "sim/portable/tcg_portable_drive.h"

#include "sim/description.h"
#include "sim/portable/command_bridge.h"
#include "sim/tcg/opal_uids.h"

namespace ostrivan::sim {
namespace {

constexpr uint16_t kBaseComId = 0x1000;
constexpr uint8_t kFirmwareMarker = 0x5A;
enum SetupState : uint8_t { kInitialised = 1, kSetUp = 3 };

Drive& Describe(Computer& computer, const DriveSetup& setup, const Json::Value& values) {
    auto& drive = computer.Add<TcgPortableDrive>(setup);
    if (values.isMember("name")) drive.SetName(values["name"].asString());
    if (values.isMember("password")) drive.LockWith(values["password"].asString());
    return drive;
}

const DriveKind kKind("portable-tcg", Describe);

}  // namespace

TcgPortableDrive::TcgPortableDrive(Computer& computer, const DriveSetup& setup)
    : NvmeBridgeDrive(computer, setup), maintenance(*this, kFirmwareMarker) {
    opal.baseComId = kBaseComId;
    opal.onRevert = [this] {
        sectors.Erase();
        reader.prints = {};
    };
    TakeOwnership();

    for (const uint8_t protocol : {OpalDevice::kTcgProtocol, OpalDevice::kComIdProtocol}) {
        controller.OnSecurity(protocol, std::bind_front(&TcgPortableDrive::ServeTcg, this));
    }
    portable::OnVendorProtocol(controller, portable::kBridgeProtocol,
                               std::bind_front(&TcgPortableDrive::ServeShadowArea, this));
    portable::OnVendorProtocol(controller, portable::kFingerprintProtocol,
                               std::bind_front(&portable::FingerprintReader::Handle, &reader));
    translation.isLocked = [this] { return opal.IsLocked(); };
    opal.isRecording = [this] { return IsRecording(); };
    OnPowerCycle([this] {
        opal.PowerCycle();
        shadow.PowerCycle();
    });
}

void TcgPortableDrive::TakeOwnership() {
    tcg::OpalTables& tables = opal.tables;
    tables.Activate();
    tables.sidPin = "known to nobody";
    tables.admins[1].enabled = 1;
    tables.grants[tcg::kAceDataStoreGetAll] = tables.grants[tcg::kAceAuthorityGetAll] = {tcg::kAnybody};
    for (size_t slot = 0; slot < tables.users.size(); ++slot) {
        tables.grants[tcg::kAceSetUser1 + slot] = {tcg::kAnybody};
        for (const uint64_t ace : {tcg::kAceSetMbrDone, tcg::kAceSetReadLocked, tcg::kAceSetWriteLocked}) {
            tables.grants[ace].insert(tcg::kUser1 + slot);
        }
    }
    ByteWriter(tables.dataStore)
        .Le16(kStructVersion, 1)
        .U8(kSetupState, kInitialised)
        .U8(kImageValid, shadow.valid)
        .Copy(kImageVersion, shadow.version)
        .Be32(kTcgVersion, 0x00020100);
}

void TcgPortableDrive::SetName(const std::string& name) {
    ByteWriter(opal.tables.dataStore).Text(kName, kRecordSize - kName, name).U8(kSetupState, kSetUp);
}

void TcgPortableDrive::SetPassword(const std::string& password) {
    opal.EnableLocking(password);
    opal.tables.mbrEnabled = opal.tables.mbrDone = true;
    opal.tables.dataStore[kSetupState] = kSetUp;
}

void TcgPortableDrive::LockWith(const std::string& password) {
    SetPassword(password);
    PowerCycle();
}

void TcgPortableDrive::AddFingerprint(size_t slot, const std::string& name) {
    reader.prints.at(slot) = true;
    opal.tables.users.at(slot) = {.enabled = 1, .name = name};
}

void TcgPortableDrive::MakeFactoryFresh() {
    opal.tables = tcg::OpalTables(opal.tables.msid);
}

std::string TcgPortableDrive::Name() const {
    return ByteView(opal.tables.dataStore).Text(kName, kRecordSize - kName).c_str();
}

NvmeStatus TcgPortableDrive::ServeTcg(const SecurityCommand& command) {
    const bool accepted = command.isSend ? opal.SecuritySend(command.protocol, command.specific, command.dataOut)
                                         : opal.SecurityReceive(command.protocol, command.specific, command.dataIn);
    return accepted ? nvme::kSuccess : nvme::kInvalidField;
}

bool TcgPortableDrive::ServeShadowArea(const SecurityCommand& command) {
    if (!command.isSend) return false;
    if (command.specific == portable::CommandBridge::kShadowControl) return shadow.Control(command.dataOut);
    return command.specific == portable::CommandBridge::kShadowWrite && shadow.Write(command.dataOut);
}

}  // namespace ostrivan::sim

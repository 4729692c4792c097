#include "storage/factories/nvme_portable/drive_information.h"

#include "storage/commands/factory/guard_command.h"
#include "storage/commands/nvme/bridge_commands.h"
#include "storage/commands/nvme/nvme_exception.h"

namespace ostrivan {
namespace {

// The body's result; kCommandDriveError after a failed command, `onStdException` after anything else.
template <class Body>
int GuardCommands(const LogSite& site, const wchar_t* heading, int onStdException, Body body) {
    const auto logFailure = [heading](const LogSite& at, const NVMeCmdException& failure) {
        LOG_AT(at, kLogError,
               heading << L", code: " << failure.code << L", err: " << failure.err << L", system err: "
                       << failure.systemErr);
    };
    return GuardCommandWith<NVMeCmdException>(
        site, logFailure, body,
        {.onOtherException = onStdException, .otherWording = {.before = L"std exception, what: "}});
}

}  // namespace

int KivDevInfoSNTVU::Execute() {
    return GuardCommands(LOG_SITE, L"NVMe Command exception", kCommandStdException, [&] {
        SNTIdentify(Xfer()).GetCtrlData(identity_);
        SNTIdentify(Xfer()).GetNsData(namespace_);
        return kSuccess;
    });
}

const char* KivDevInfoSNTVU::GetBBVersion() {
    const int result = GuardCommands(LOG_SITE, L"NVMe Command exception", kCommandStdException, [&] {
        SNTIdentify(Xfer()).GetBBVersion(bridgeVersion_);
        return kSuccess;
    });
    return result == kSuccess ? bridgeVersion_.c_str() : nullptr;
}

int KivDevSmartSNTVU::Execute() {
    return GuardCommands(LOG_SITE, L"command exception", kCommandDriveError, [&] { return _Execute(); });
}

int KivDevSmartSNTVU::_Execute() {
    NVMeIdentifyInfo identity;
    SNTIdentify(Xfer()).GetCtrlData(identity);
    const SmartHealthFieldTable fields = SNTGetLogPage(Xfer()).GetSmartAndHealthInfo(identity.HasTemperatureFields());
    if (fields.empty()) {
        LOG_ERROR(L"Failed to get smart data");
        return kFailure;
    }
    setter_._SetAttrs(fields, setter_.rows);
    RebuildJson();
    return kSuccess;
}

}  // namespace ostrivan

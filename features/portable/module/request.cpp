#include "features/portable/module/messages.h"

namespace ostrivan {

// The reader's own complaint is not logged: it would quote the text, and with it a password.
bool PSSDPresMsg::Parse(std::string_view text) {
    const auto parse = [&] {
        std::optional<Json::Value> root = ParseStrictJson(text);
        if (!root) {
            LOG_REFUSAL(L"Failed to parse");
            return false;
        }
        root_ = std::move(*root);
        commandType_ = ReadCommandType(root_["CMD_TYPE"]);
        return true;
    };
    return Guard(LOG_SITE, false, parse, kUnexpectedJsonWhat.FromClient());
}

namespace {

// Only the drive's state is a plain read. Every other command changes the drive: its lock, password, names,
// fingerprints or contents; even polling an enrolment names the new fingerprint, or cancels an enrolment that failed.
DiskUse DiskUseOf(uint32_t command) {
    return command == PSSDCommon::kGetState ? DiskUse::kReads : DiskUse::kChanges;
}

}  // namespace

void PSSDPresMsg::Read(ByIndex& param) const {
    param.diskIndex = *ReadDiskIndex(root_["diskIndex"], DiskUseOf(commandType_));
}

void PSSDPresMsg::Read(ByIndexOrPath& param) const {
    param.useIndex = root_["useIndex"].asBool();
    const DiskUse use = param.useIndex ? DiskUseOf(commandType_) : DiskUse::kNone;
    if (const auto disk = ReadDiskIndex(root_["diskIndex"], use)) param.diskIndex = *disk;
    param.devPath = root_["devPath"].asString();
}

void PSSDPresMsg::Read(SetPasswordParam& param) const {
    Read(static_cast<ByIndexOrPath&>(param));
    param.d = root_["d"].asString();
}

void PSSDPresMsg::Read(RemovePasswordParam& param) const {
    Read(static_cast<ByIndex&>(param));
    param.d = root_["d"].asString();
}

void PSSDPresMsg::Read(ChangePasswordParam& param) const {
    Read(static_cast<RemovePasswordParam&>(param));
    param.e = root_["e"].asString();
}

void PSSDPresMsg::Read(SetNameParam& param) const {
    Read(static_cast<ByIndexOrPath&>(param));
    param.usePassword = root_["usePassword"].asBool();
    param.name = root_["name"].asString();
    param.d = root_["d"].asString();
}

void PSSDPresMsg::Read(TCG_RevertParam& param) const {
    Read(static_cast<ByIndex&>(param));
    param.psid = root_["psid"].asString();
}

void PSSDPresMsg::Read(FP_Enroll_StartParam& param) const {
    Read(static_cast<ByIndexOrPath&>(param));
    param.fpIndex = RequireExact<uint8_t>(root_["fpIndex"]);
}

void PSSDPresMsg::Read(FP_SetNameParam& param) const {
    Read(static_cast<FP_Enroll_StartParam&>(param));
    param.name = root_["name"].asString();
}

// The notices spell the key with a small "p".
void PSSDPresMsg::Read(DeviceArrivedParam& param) const {
    param.devpath = root_["devpath"].asString();
}

void PSSDPresMsg::Read(DeviceLeftParam& param) const {
    param.devpath = root_["devpath"].asString();
}

}  // namespace ostrivan

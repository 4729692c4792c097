/*
 * Turns drive states, enrolment progress and device events into the JSON text sent to the user
 * interface: a SetParam overload adds the payload to root_, then ToStr adds the common fields and
 * writes it out.
 */
#include "features/portable/module/messages.h"

namespace ostrivan {
namespace {

Json::Value ToJson(const PSSDCommon::StateInfo& state) {
    Json::Value result;
    result["Mode"] = state.Mode;
    result["IsImageValid"] = state.IsImageValid;
    result["ImageVersion"] = state.ImageVersion;
    result["MasterUserName"] = state.MasterUserName;
    // Derived from the list: with no fingerprints this is false and the "Fingerprints" key is
    // absent, not an empty array.
    result["FPSupport"] = !state.Fingerprints.empty();
    for (const PSSDCommon::FingerprintInfo& fingerprint : state.Fingerprints) {
        // The first append turns the missing value into an array.
        Json::Value& slot = result["Fingerprints"].append(Json::objectValue);
        slot["Enabled"] = fingerprint.Enabled;
        slot["Name"] = fingerprint.Name;
    }
    return result;
}

}  // namespace

Json::Value PSSDCommon::DevInfo::ToJson() const {
    Json::Value device;
    const auto fill = [&] {
        device["mn"] = mn;
        device["sn"] = sn;
        device["path"] = path;
    };
    Guard(LOG_SITE, fill, kUnexpectedJsonWhat);
    return device;
}

void OmbrelFeatMsg::SetParam(const StateInfo& state) {
    const auto set = [&] { root_["Result"] = ToJson(state); };
    Guard(LOG_SITE, set, kUnexpectedJsonWhat);
}

void OmbrelFeatMsg::SetParam(const uint8_t& enrollState) {
    // Replaces the kind given at construction, as the event overload does too.
    replyKind = kEnrollState;
    const auto set = [&] { root_["fpState"] = enrollState; };
    Guard(LOG_SITE, set, kUnexpectedJsonWhat);
}

void OmbrelFeatMsg::SetParam(Kind event, const DevInfo& device) {
    replyKind = event;
    const auto set = [&] { root_["dev"] = device.ToJson(); };
    Guard(LOG_SITE, set, kUnexpectedJsonWhat);
}

std::string OmbrelFeatMsg::ToStr() {
    const auto write = [&] {
        // Written last, so changes to the kind, error or detail made after SetParam still count;
        // success gives "ERROR" 1.
        root_["RESP_TYPE"] = replyKind;
        root_["ERROR"] = error;
        root_["DETAIL"] = detail;
        return WriteJson(root_);
    };
    return Guard(LOG_SITE, "", write, kUnexpectedJsonWhat);
}

}  // namespace ostrivan

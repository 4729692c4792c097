// The stand-in of the caching feature's logic. It acts on the simulated computer (sim/caching_feature.h), and only
// remembers that it was asked for "REML.enc" instead of writing that file.
#include "common/text.h"
#include "interfaces/outside/caching_control.h"
#include "sim/caching_feature.h"

namespace ostrivan {
namespace {

using Codes = sim::CachingFeature::Codes;

constexpr uint32_t kCodeNotPrepared = 9;

// The drive and the switch live in the shared CachingFeature, so they outlast this object; it
// keeps only the last codes, the preparation and the names read by Initialize.
class Brenvik final : public Implements<IBrenvik> {
public:
    // Matches the new in CreateNew_Brenvik; pointers from the name getters end here too.
    void Release() override { delete this; }

    void Initialize() override {
        // Codes set on the feature win over those derived from whether a drive is cached.
        codes_ = feature_.statusCodes.value_or(Codes{kResponseStatus, feature_.cached ? kCodeOn : kCodeOff});
        if (!feature_.cached) return;
        // A copy taken now: EnableOnDrive and Disable do not refresh the names, and without a
        // cached drive a new object's names stay empty.
        model_ = Utf8ToWide(feature_.cached->model);
        serial_ = Utf8ToWide(feature_.cached->serial);
    }

    int32_t GetServiceState() override { return feature_.serviceRunning ? kSuccess : kFailure; }
    int32_t GetEnableState() override { return feature_.cached ? kSuccess : kFailure; }

    int32_t EnableOnDrive(const char* model, const char* serial, const char* capacity, int32_t physicalDrive,
                          int32_t kind) override {
        if (!prepared_ || feature_.switchError) {
            // A set switchError wins even when preparation is also missing; without one, an
            // unprepared call reports 9. The cached drive stays as it was.
            codes_ = {kResponseError, feature_.switchError.value_or(kCodeNotPrepared)};
            return kFailure;
        }
        feature_.cached = {model, serial, capacity, physicalDrive, kind};
        codes_ = {kResponseStatus, kCodeSwitchedOn};
        return kSuccess;
    }

    int32_t PrepareEnable() override {
        // Stays in force after a successful EnableOnDrive, until the next PrepareEnable.
        prepared_ = feature_.canPrepare;
        return prepared_ ? kSuccess : kFailure;
    }

    void Disable() override {
        // Needs no preparation. Nothing is returned, so the caller learns of a failure only
        // through the codes.
        if (feature_.switchError) {
            codes_ = {kResponseError, *feature_.switchError};
            return;
        }
        feature_.cached.reset();
        codes_ = {kResponseSwitchedOff, kCodeSwitchedOff};
    }

    uint8_t GetResponseCode() override { return codes_.response; }
    uint32_t GetErrorCode() override { return codes_.error; }
    uint8_t GetStateCode() override { return feature_.stateCode; }
    const wchar_t* GetDriveModel() override { return model_.c_str(); }
    const wchar_t* GetDriveSerial() override { return serial_.c_str(); }

private:
    sim::CachingFeature& feature_ = sim::CachingFeatureOf(sim::Computer::Current());
    Codes codes_{};
    bool prepared_ = false;
    std::wstring model_;
    std::wstring serial_;
};

}  // namespace

IBrenvik* CreateNew_Brenvik() {
    return new Brenvik;
}

}  // namespace ostrivan

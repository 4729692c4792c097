#include "features/optimization/module/mode_rules.h"

namespace ostrivan::optimization {
namespace {

// TRIM is on in every preset. The boost is full power or caching, whichever the drive has.
struct Preset {
    Mode mode;
    Switch boost;
    Switch overProvisioning;
};

constexpr Preset kPresets[] = {
    {Mode::kFullPerformance, Switch::kOn, Switch::kOn},
    {Mode::kStandard, Switch::kOff, Switch::kOff},
    {Mode::kEndurance, Switch::kOff, Switch::kOn},
};

// kLeave for a state that is neither on nor off.
Switch PositionOf(Attribute attribute) {
    if (attribute == Attribute::kOn) return Switch::kOn;
    return attribute == Attribute::kOff ? Switch::kOff : Switch::kLeave;
}

// Only a setting that is plainly the other way round is switched.
Switch ChangeFor(Attribute attribute, Switch wanted) {
    const bool opposite = (attribute == Attribute::kOff && wanted == Switch::kOn) ||
                          (attribute == Attribute::kOn && wanted == Switch::kOff);
    return opposite ? wanted : Switch::kLeave;
}

Switches WantedBy(const POPresMsg& request) {
    for (const Preset& preset : kPresets) {
        if (preset.mode == request.mode) return {preset.boost, Switch::kOn, preset.boost, preset.overProvisioning};
    }
    return request.custom;
}

}  // namespace

Mode _DecidePOMode(Abilities abilities, const POMODE_INFO& info) {
    if (!abilities.caching && !abilities.lowPower) return Mode::kUnavailable;
    if (info.trim != Attribute::kOn) return Mode::kCustom;

    Switch boost = PositionOf(abilities.caching ? info.caching : info.fullPower);
    if (abilities.caching && info.caching == Attribute::kCachingOnAnotherDrive) boost = Switch::kOff;
    const Switch reserve =
        info.overProvisioning == Attribute::kNoRoomForReserve ? Switch::kOff : PositionOf(info.overProvisioning);

    for (const Preset& preset : kPresets) {
        if (preset.boost == boost && preset.overProvisioning == reserve) return preset.mode;
    }
    return Mode::kCustom;
}

Switches ChooseChanges(Abilities abilities, const POMODE_INFO& info, const POPresMsg& request) {
    Switches changes;
    if (abilities.lowPower || abilities.caching) {
        const Switches wanted = WantedBy(request);
        changes.trim = ChangeFor(info.trim, wanted.trim);
        changes.overProvisioning = ChangeFor(info.overProvisioning, wanted.overProvisioning);
        if (abilities.lowPower) {
            changes.fullPower = ChangeFor(info.fullPower, wanted.fullPower);
        } else {
            changes.caching = ChangeFor(info.caching, wanted.caching);
        }
    } else {
        changes.trim = ChangeFor(info.trim, request.custom.trim);
    }
    if (request.forceCachingOff) changes.caching = Switch::kOff;
    return changes;
}

}  // namespace ostrivan::optimization

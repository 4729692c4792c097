/*
 * Turns the events of an undisturbed run into a list of faults, one for each event and manner of
 * going wrong. The Rehearsal records the drive's commands and notes how many openings and diskpart
 * launches came before it; Mishaps numbers the new ones from 1. A Mishap is armed on another scene
 * that has had the same lead-in, so its number finds the same event there, and the function that
 * arming returns tells whether it was reached.
 */
#include "tests/system/faults/mishaps.h"

#include <algorithm>

#include "common/text.h"
#include "sim/diskpart.h"

namespace ostrivan::test {
namespace {

using sim::Effect;
using sim::kForever;
using sim::Protocol;

struct Manner {
    const char* text;
    Effect effect;
    int times = 1;
};

constexpr Manner kOfRequests[] = {{"fails", Effect::kFail},
                                  {"and all later ones fail", Effect::kFail, kForever},
                                  {"loses its answer", Effect::kLoseAnswer},
                                  {"finds the drive gone", Effect::kVanish}};
constexpr Manner kOfCommands[] = {{"is rejected", Effect::kReject},
                                  {"and all later ones are rejected", Effect::kReject, kForever}};
constexpr Manner kOfDiskpart[] = {{"does not start", Effect::kFail},
                                  {"refuses", Effect::kReject},
                                  {"does its work and hangs", Effect::kLoseAnswer},
                                  {"finds the drive gone", Effect::kVanish}};

bool IsRequest(sim::Opcode opcode) {
    return opcode.protocol == Protocol::kControl || opcode.protocol == Protocol::kRead ||
           opcode.protocol == Protocol::kFlush;
}

sim::Shell& ShellOf(Scene& scene) {
    return scene.computer.Component<sim::Shell>();
}

// Both functions hold on to what they need: the outer one a copy of inject, the inner one a
// reference to the scene, which must outlive it.
auto OnDrive(const std::function<void(sim::Drive&)>& inject) {
    return [inject](Scene& scene) {
        inject(scene.drive);
        return [&scene] { return scene.drive.FaultsFired() > 0; };
    };
}

Mishap OfCommand(sim::Opcode opcode, int nth, const Manner& manner) {
    const sim::Fault fault{.effect = manner.effect, .on = opcode, .nth = nth, .times = manner.times};
    return {Format("command %d with code %Xh of protocol %d %s", nth, opcode.code, static_cast<int>(opcode.protocol),
                   manner.text),
            OnDrive([fault](sim::Drive& drive) { drive.Inject(fault); }), opcode};
}

Mishap OfRequest(int nth, const Manner& manner) {
    // Without an opcode, nth counts requests of whatever kind. rejects stays empty as well, so a
    // change's forgiven command cannot excuse this mishap.
    const sim::Fault fault{.effect = manner.effect, .nth = nth, .times = manner.times};
    return {Format("request %d %s", nth, manner.text), OnDrive([fault](sim::Drive& drive) { drive.Inject(fault); })};
}

Mishap OfOpening(int nth) {
    return {Format("opening %d is refused", nth),
            OnDrive([nth](sim::Drive& drive) { drive.FailOpening(ERROR_SHARING_VIOLATION, nth, 1); })};
}

// Nothing leaves the run to the simulated diskpart.
std::optional<sim::Shell::Outcome> Spoil(Scene& scene, const sim::Shell::Launch& launch, Effect effect) {
    constexpr double kHurry = 10'000;  // the hang is waited out
    switch (effect) {
        case Effect::kFail: return {{.launchError = ERROR_NOT_ENOUGH_MEMORY}};
        case Effect::kReject: return {{.exitCode = sim::Diskpart::kExitRefused}};
        case Effect::kLoseAnswer:
            // The run takes effect before the clock moves on, so the caller's wait ends without an
            // exit code although the work is done.
            sim::DiskpartOf(scene.computer).Run(launch);
            scene.computer.clock.Run(kHurry);
            return {{.exitCode = STILL_ACTIVE}};
        default: scene.drive.Unplug(); return {};
    }
}

Mishap OfDiskpart(int nth, const Manner& manner) {
    const auto arm = [nth, manner](Scene& scene) {
        // Shared, because the launch handler and the returned check are separate closures that
        // need the same count. The handler strikes at run nth alone; the check stays true for
        // later runs.
        const auto runs = std::make_shared<int>(0);
        ShellOf(scene).Add([=, &scene](const sim::Shell::Launch& launch) {
            return ++*runs == nth ? Spoil(scene, launch, manner.effect) : std::nullopt;
        });
        return [=] { return *runs >= nth; };
    };
    return {Format("diskpart run %d %s", nth, manner.text), arm};
}

}  // namespace

Rehearsal::Rehearsal(Scene& scene)
    : scene_(scene), openingsBefore_(scene.drive.OpeningCount()), launchesBefore_(ShellOf(scene).Launches().size()) {
    scene.drive.Observe([this](const sim::Command& command) { commands_.push_back(command.opcode); });
}

Rehearsal::~Rehearsal() {
    // The observer holds a pointer to this object, and the drive lives on.
    scene_.drive.Observe({});
}

std::vector<Mishap> Rehearsal::Mishaps() const {
    std::vector<Mishap> mishaps;
    int requests = 0;
    for (auto command = commands_.begin(); command != commands_.end(); ++command) {
        if (IsRequest(*command)) {
            ++requests;
            for (const Manner& manner : kOfRequests) mishaps.push_back(OfRequest(requests, manner));
        } else {
            // Counts this opcode up to and including this command: in the series A, B, A the last
            // one gets nth 2, whatever else came between.
            const auto nth = static_cast<int>(std::count(commands_.begin(), command + 1, *command));
            for (const Manner& manner : kOfCommands) mishaps.push_back(OfCommand(*command, nth, manner));
        }
    }

    const int openings = scene_.drive.OpeningCount() - openingsBefore_;
    for (int nth = 1; nth <= openings; ++nth) mishaps.push_back(OfOpening(nth));

    const auto runs = static_cast<int>(ShellOf(scene_).Launches().size() - launchesBefore_);
    for (int nth = 1; nth <= runs; ++nth) {
        for (const Manner& manner : kOfDiskpart) mishaps.push_back(OfDiskpart(nth, manner));
    }
    return mishaps;
}

}  // namespace ostrivan::test

// The sweep over an operation that changes a drive. The operation runs once undisturbed, and then once for each of its
// mishaps (mishaps.h), always on a new computer. Whatever goes wrong: it reports success only for a change that is on
// the drive, leaves the drive sound and the other drives alone, and closes its handles.
//
// It may report a failure for a change that was made: when the last answer is lost, it cannot know.
#pragma once

#include <vector>

#include "tests/support/simulated_test.h"
#include "tests/system/faults/scene.h"

namespace ostrivan::test {

struct Change {
    std::string name;
    std::vector<const Model*> models;
    std::function<void(sim::Drive&)> prepare;
    // Undisturbed steps that the operation builds on, such as the scan before a recovery.
    std::function<bool(Scene&)> leadIn;
    // True when it reports success.
    std::function<bool(Scene&)> run;
    // These two look at the simulated drive, never through the product. The second must hold whatever was reported.
    std::function<bool(sim::Drive&)> isMade;
    std::function<bool(sim::Drive&)> isSound;
    bool erases = false;
    // A command whose rejection the product deliberately takes for success.
    std::optional<sim::Opcode> forgiven;
};

struct ChangeOnModel {
    Change change;
    const Model* model;

    friend void PrintTo(const ChangeOnModel& each, std::ostream* out) { *out << each.change.name << each.model->name; }
};

std::vector<ChangeOnModel> OnTheirModels(const std::vector<Change>& changes);

class ChangeSweep : public SimulatedTest, public testing::WithParamInterface<ChangeOnModel> {
protected:
    void Sweep();
};

}  // namespace ostrivan::test

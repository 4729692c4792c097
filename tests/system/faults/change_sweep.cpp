/*
 * Runs one change of a simulated drive undisturbed, and then once more on a fresh scene for each
 * mishap that the first run gave rise to. LeadIn brings a scene to the point just before the
 * change; RunAndCheck performs it and checks the rules that do not depend on its outcome. The
 * rehearsal and the mishaps are set up after the lead-in, so both number events from the start of
 * the operation itself, and the nth event means the same in either run.
 */
#include "tests/system/faults/change_sweep.h"

#include "sim/partitions.h"
#include "tests/system/faults/mishaps.h"

namespace ostrivan::test {
namespace {

// What shows that a drive was touched. Diskpart sends it no requests.
std::vector<uint64_t> Traces(sim::Drive& drive) {
    std::vector<uint64_t> traces{static_cast<uint64_t>(drive.RequestCount())};
    for (const sim::Partition& partition : sim::PartitionsOf(drive).entries) traces.push_back(partition.End());
    return traces;
}

void LeadIn(const Change& change, Scene& scene) {
    if (!scene.Scan() || (change.leadIn && !change.leadIn(scene))) throw std::runtime_error("the lead-in failed");
    // If the change were already there, isMade would hold afterwards even though the operation had
    // done nothing.
    if (change.isMade(scene.drive)) throw std::runtime_error("there is nothing to change");
}

// Runs the operation, checks what must hold whatever it reports, and gives its report.
bool RunAndCheck(const Change& change, Scene& scene) {
    const auto others = std::pair(Traces(scene.before), Traces(scene.after));

    const bool reportsSuccess = change.run(scene);

    EXPECT_EQ(std::pair(Traces(scene.before), Traces(scene.after)), others) << "another drive was touched";
    EXPECT_EQ(scene.computer.OpenHandles(), 0) << "handles were left open";
    EXPECT_TRUE(change.erases || HasUserData(scene.drive)) << "the user's data are gone";
    EXPECT_TRUE(!change.isSound || change.isSound(scene.drive)) << "the drive was left unsound";
    return reportsSuccess;
}

}  // namespace

std::vector<ChangeOnModel> OnTheirModels(const std::vector<Change>& changes) {
    std::vector<ChangeOnModel> pairs;
    for (const Change& change : changes) {
        for (const Model* model : change.models) pairs.push_back({change, model});
    }
    return pairs;
}

void ChangeSweep::Sweep() {
    const auto& [change, model] = GetParam();
    Libraries libraries;

    std::vector<Mishap> mishaps;
    {
        Scene scene(libraries, *model, change.prepare);
        LeadIn(change, scene);
        const Rehearsal rehearsal(scene);
        ASSERT_TRUE(RunAndCheck(change, scene)) << Logged();
        ASSERT_TRUE(change.isMade(scene.drive));
        // Taken while the scene and the rehearsal still exist; the list outlives both.
        mishaps = rehearsal.Mishaps();
    }

    int prevented = 0;
    for (const Mishap& mishap : mishaps) {
        SCOPED_TRACE(mishap.what);
        Scene scene(libraries, *model, change.prepare);
        LeadIn(change, scene);
        const std::function<bool()> hasStruck = mishap.arm(scene);

        const bool reportsSuccess = RunAndCheck(change, scene);

        EXPECT_TRUE(hasStruck());
        if (change.isMade(scene.drive)) continue;
        ++prevented;
        // The first test is needed because two empty optionals compare equal: a mishap that
        // rejects no command would otherwise count as forgiven for a change that forgives nothing.
        const bool isForgiven = change.forgiven && mishap.rejects == change.forgiven;
        EXPECT_TRUE(!reportsSuccess || isForgiven) << "success was reported for a change that did not happen";
    }
    EXPECT_GT(prevented, 0) << "no mishap kept the change from happening, so the sweep has shown nothing";
    RecordProperty("mishaps", static_cast<int>(mishaps.size()));
}

}  // namespace ostrivan::test

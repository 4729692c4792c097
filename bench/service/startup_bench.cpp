// A drive must cost the service's start-up as much among many drives as among a few.
#include <algorithm>
#include <limits>

#include "bench/support/measure.h"
#include "common/files.h"
#include "common/folders.h"
#include "sim/computer.h"
#include "sim/nvme/nvme_drive.h"
#include "standins/host/service_host.h"

namespace ostrivan::bench {
namespace {

// Each start-up is a first one: the drives are authenticated anew and not taken from the record of an earlier round.
double SecondsToStart(size_t driveCount) {
    sim::Computer computer;
    for (size_t i = 0; i < driveCount; ++i) computer.Add<sim::NvmeDrive>().SetRecording(false);
    RemoveFile(InModuleFolder(L"Config\\OSACG"));

    return SecondsOf([] {
        standins::ServiceHost host;
        Require(host.AwaitStartUp(), "the service starts");
    });
}

// What the start-up costs beyond that of the same computer with no drive at all, for each drive.
double MillisecondsPerDrive(size_t driveCount, double bare) {
    return (SecondsToStart(driveCount) - bare) * 1000 / driveCount;
}

void MeasureStartUp() {
    constexpr int kRounds = 3;

    double bare = std::numeric_limits<double>::max();
    for (int round = 0; round < kRounds; ++round) bare = std::min(bare, SecondsToStart(0));

    double many = std::numeric_limits<double>::max();
    double few = many;
    for (int round = 0; round < kRounds; ++round) {
        many = std::min(many, MillisecondsPerDrive(256, bare));
        few = std::min(few, MillisecondsPerDrive(32, bare));
    }
    Report("start_up_256_drives", many, few, 1.2, "ms");
}

}  // namespace
}  // namespace ostrivan::bench

int main() {
    ostrivan::bench::MeasureStartUp();
}

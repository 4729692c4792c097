// Analysing a disk must cost the same for each partition, however many there are.
#include <algorithm>
#include <limits>

#include "bench/support/measure.h"
#include "common/library.h"
#include "common/owned.h"
#include "interfaces/over_provisioning/over_provisioning.h"
#include "sim/ata/sata_drive.h"
#include "sim/volume.h"

namespace ostrivan::bench {
namespace {

double MicrosecondsPerPartition(IIstrel& manager, size_t partitionCount) {
    constexpr size_t kPartitionsAnalysed = 7680;

    sim::Computer computer;
    auto& drive = computer.Add<sim::SataDrive>();
    drive.SetRecording(false);
    for (size_t i = 0; i < partitionCount; ++i) sim::AddVolume(drive, {}, {.length = sim::kGiB}).SetRecording(false);

    const double seconds = SecondsOf([&] {
        for (size_t analysed = 0; analysed < kPartitionsAnalysed; analysed += partitionCount) {
            Require(manager.AnalyzeVolume(0, false) == kSuccess, "the analysis succeeds");
        }
    });
    Require(manager.GetPartitionList()->at(partitionCount - 1).type == PartitionType::kNtfs, "it finds every volume");
    return seconds * 1e6 / kPartitionsAnalysed;
}

void MeasureAnalysis() {
    // Enough rounds that the best of each side is one that other work on the machine left alone.
    constexpr int kRounds = 15;

    const Library library(kIstrelLibrary);
    auto* const create = library.Find<decltype(GetNewIstrel)>(kCreateIstrelExport);
    Require(create != nullptr, "Istrel loads");
    Owned<IIstrel> manager;
    create(Out(manager));

    double many = std::numeric_limits<double>::max();
    double few = many;
    for (int round = 0; round < kRounds; ++round) {
        many = std::min(many, MicrosecondsPerPartition(*manager, 128));
        few = std::min(few, MicrosecondsPerPartition(*manager, 16));
    }
    Report("analyze_partitions", many, few, 1.5, "us");
}

}  // namespace
}  // namespace ostrivan::bench

int main() {
    ostrivan::bench::MeasureAnalysis();
}

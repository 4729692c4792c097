// A full update should take as long as the slowest drive, not as long as all of them.
#include <algorithm>

#include "bench/support/measure.h"
#include "sim/ata/sata_drive.h"
#include "sim/computer.h"
#include "tests/support/scanned_computer.h"

namespace ostrivan {
namespace {

// SATA drives, because NVMe drives share a lock.
double SecondsToUpdate(int driveCount) {
    constexpr std::chrono::milliseconds kPerCommand{5};
    constexpr int kRounds = 7;

    sim::Computer computer;
    for (int i = 0; i < driveCount; ++i) computer.Add<sim::SataDrive>();
    test::ScannedComputer service;
    service.Scan();
    for (sim::Drive* drive : computer.Drives()) drive->SetSpeed(kPerCommand);

    IDIM& manager = *service.GetDIM();
    std::vector<double> seconds(kRounds);
    std::ranges::generate(seconds, [&] { return bench::SecondsOf([&] { manager.UpdateDiskInfo(); }); });
    const Owned<ISICommon> last(manager.GetNewSmartInfo_Common(driveCount - 1));
    bench::Require(last != nullptr, "the last drive was read");
    return std::ranges::min(seconds);
}

}  // namespace
}  // namespace ostrivan

int main() {
    using namespace ostrivan;
    bench::Report("refresh_8_drives", 1000 * SecondsToUpdate(8), 1000 * SecondsToUpdate(1), 1.5, "ms");
}

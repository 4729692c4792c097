// A scan must cost the same for each drive, however many there are.
#include <algorithm>
#include <limits>

#include "bench/support/measure.h"
#include "sim/ata/sata_drive.h"
#include "sim/ata/usb_drive.h"
#include "sim/computer.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/support/storage_stack.h"

namespace ostrivan::bench {
namespace {

// The drives answer at once, so that no latency of theirs hides work that grows with their number.
double MicrosecondsPerDrive(test::StorageStack& stack, size_t driveCount) {
    constexpr size_t kDrivesScanned = 3200;

    sim::Computer computer;
    while (computer.Drives().size() < driveCount) {
        computer.Add<sim::SataDrive>();
        computer.Add<sim::UsbDrive>();
        computer.Add<sim::NvmeDrive>();
        computer.Add<sim::NvmeDrive>(sim::DriveSetup{}, sim::NvmeDriver::kMaker);
    }
    for (sim::Drive* drive : computer.Drives()) drive->SetRecording(false);

    const double seconds = SecondsOf([&] {
        for (size_t scanned = 0; scanned < kDrivesScanned; scanned += driveCount) {
            Require(stack.Scan().size() == driveCount, "the scan lists every drive");
        }
    });
    return seconds * 1e6 / kDrivesScanned;
}

void MeasureScan() {
    constexpr int kRounds = 5;

    test::StorageStack stack;
    double many = std::numeric_limits<double>::max();
    double few = many;
    for (int round = 0; round < kRounds; ++round) {
        many = std::min(many, MicrosecondsPerDrive(stack, 32));
        few = std::min(few, MicrosecondsPerDrive(stack, 4));
    }
    Report("scan_32_drives", many, few, 1.3, "us");
}

}  // namespace
}  // namespace ostrivan::bench

int main() {
    ostrivan::bench::MeasureScan();
}

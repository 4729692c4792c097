// A whole read scan, from its request to its end event, against bare reads of the same size.
#include <windows.h>

#include <psapi.h>

#include "bench/support/bare_reads.h"
#include "bench/support/measure.h"
#include "common/text.h"
#include "interfaces/feature/feature.h"
#include "sim/computer.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/support/scanned_computer.h"

namespace ostrivan {
namespace {

constexpr uint64_t kBytesPerSecond = 2'000'000'000;
constexpr uint64_t kSegments = 1710;

// Segments of whole reads, as nearly all reads of a real drive are.
sim::NvmeDrive& AddDrive(sim::Computer& computer, uint64_t readsPerSegment) {
    // The capacity grows with the reads in a segment while the segments stay 1710: 8 reads make
    // 1710 * 8 = 13,680 reads in all, and 128 make 218,880.
    const uint64_t capacity = kSegments * readsPerSegment * bench::kBlocksPerRead * bench::kBlockSize;
    auto& drive = computer.Add<sim::NvmeDrive>(sim::DriveSetup{.capacity = capacity});
    drive.SetRecording(false);
    return drive;
}

void Scan(IFeatCommonObj& feature, int disk) {
    // Being static, the event can be used by the callback without a capture, and it outlives each
    // call of Scan.
    static const Event ended;
    feature.SetCallback([](const char*, const char* text) {
        // The comma belongs to the pattern: without it a type such as 10 would match as well.
        if (Contains(text, "\"RESP_TYPE\":1,")) {
            bench::Require(Contains(text, "\"ERR_TYPE\":0"), "the scan failed");
            ended.Set();
        }
        return kSuccess;
    });
    // The reset comes before the request. It clears the signal of an earlier scan, and done any
    // later it could wipe out the end of a quick one, leaving the wait below without an end.
    ended.Reset();
    const std::string request = Format(R"({"CMD_TYPE":1,"DISK_INDEX":%d})", disk);
    bench::Require(feature.ProcessCmd(request.c_str()) == kSuccess, "the scan was refused");
    WaitForSingleObject(ended.get(), INFINITE);
}

// The highest working set so far, which does not fall again while the process lives. If the call
// fails, the zeroed counters give 0, which main rejects.
size_t PeakMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

}  // namespace
}  // namespace ostrivan

int main() {
    using namespace ostrivan;
    sim::Computer computer;
    auto& drive = AddDrive(computer, 8);
    auto& largeDrive = AddDrive(computer, 128);
    test::ScannedComputer service;
    service.Scan();

    // Declared before the feature, so that the feature is destroyed first, while its library is
    // still there.
    const Library library(L"Yelvan.dll");
    Owned<IFeatCommonObj> feature;
    test::Export<CreateFeatureFunction>(library, kCreateFeatureExport)(Out(feature));
    feature->SetFeatCommonObjs(&service);

    drive.SetSpeed({}, kBytesPerSecond);
    bench::Compare(
        "read_scan", 1.25, [&] { Scan(*feature, service.IndexOf(drive)); },
        [&] { bench::ReadBare(drive, drive.sectors.Count()); }, 3);

    constexpr size_t kNoise = 1 << 20;
    // The scans of the small drive have set the peak by now, so what the 16 times larger drive
    // adds shows as a new one. Keeping just 8 bytes for each of its 218,880 reads would take
    // 1,751,040 bytes, more than the 1,048,576 allowed.
    const size_t before = PeakMemory();
    Scan(*feature, service.IndexOf(largeDrive));
    bench::Require(before > 0 && PeakMemory() < before + kNoise, "the memory grew with the drive");
}

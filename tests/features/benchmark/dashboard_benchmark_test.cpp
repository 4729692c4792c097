#include "interfaces/benchmark/benchmark_manager.h"
#include "sim/ata/usb_drive.h"
#include "sim/volume.h"
#include "standins/diskspd/script.h"
#include "tests/support/scanned_computer.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

using testing::ElementsAre;

class DashboardBenchmark : public SimulatedTest {
protected:
    // The library lies where it is installed: in a folder with blanks and brackets.
    DashboardBenchmark() {
        // The C++ runtime's unwinder has another name at each width.
        const wchar_t* unwinder = sizeof(void*) == 8 ? L"libgcc_s_seh-1.dll" : L"libgcc_s_dw2-1.dll";
        for (const wchar_t* file :
             {L"Gavrel.dll", L"diskspd.exe", L"Platform.dll", L"libstdc++-6.dll", unwinder, L"libwinpthread-1.dll"}) {
            PutFile(scratch / L"Program Files (x86)\\" + file, ReadWholeFile(InModuleFolder(file)).value());
        }
        library = Library(scratch / L"Program Files (x86)\\Gavrel.dll");
        manager.reset(Export<decltype(CreateNew_HOMEPBMgr)>(library, "CreateNew_HOMEPBMgr")());
        current = this;
        manager->SetProgressCallback([](unsigned char) {});
        manager->SetRemainingTimeCallback([](long long) {});
        manager->SetResultCallback([](BENCHMARK_PROGRESS reported) {
            if (current->stopsInCallback) current->manager->RequestStop(true);
            current->states.push_back(current->manager->GetState());
            current->results = reported;
        });
    }

    void RunToItsEnd(int interfaceType, std::vector<char> letters) {
        HOME_BENCHMARK_INPUT input;
        input.interfaceType = interfaceType;
        input.volumeLetters = std::move(letters);
        manager->SetBenchmarkInput(input);
        manager->StartBenchmark();
        manager->Reset();
    }

    static inline DashboardBenchmark* current;
    sim::Drive& drive = computer.Add<sim::UsbDrive>();
    sim::Volume& volume = sim::AddVolume(drive, {.letter = L'F'}, {.length = sim::kGiB - sim::kMiB});
    standins::DiskSpdScript diskSpd;
    bool stopsInCallback = false;
    std::vector<int> states;
    BENCHMARK_PROGRESS results;

    ScratchFolder scratch;
    Library library;
    Owned<IHOME> manager;
};

TEST_F(DashboardBenchmark, RunsEachKindSixTimesOnTheFirstVolumeWithRoom) {
    sim::AddVolume(drive, {.letter = L'E'}, {.length = 49 * sim::kMiB});
    diskSpd.Set("900 1;1 1;2 1;3 1;4 1;500 1;100 1");
    RunToItsEnd(3, {'E', 'F'});

    EXPECT_THAT(states, ElementsAre(8, 8, 8, 8, 0));
    EXPECT_THAT((std::vector{results.seqRead, results.randRead, results.seqWrite, results.randWrite}),
                ElementsAre(500, 24414, 100, 24414));
    const std::vector<std::string> runs = diskSpd.Runs();
    ASSERT_EQ(runs.size(), 24u);
    EXPECT_EQ(runs[0], "-b128K -d5 -o32 -t1 -W0 -S -w0 52428800");
    EXPECT_EQ(runs[6], "-b4K -d5 -o32 -t1 -W0 -r -S -w0 52428800");
    EXPECT_EQ(runs[12], "-b128K -d5 -o32 -t1 -W0 -S -w100 -Z128K 52428800");
    EXPECT_EQ(runs[23], "-b4K -d5 -o32 -t1 -W0 -r -S -w100 -Z4K 52428800");
    EXPECT_THAT(Logged(), testing::HasSubstr("[E:\\] Insufficient free space 49(MB) available to create file 50(MB)"));
    EXPECT_THAT(FindFiles(L"F:\\*"), testing::IsEmpty());
}

TEST_F(DashboardBenchmark, NeedsAGibibyteOnAnInternalDisk) {
    RunToItsEnd(1, {'F'});
    RunToItsEnd(2, {'F'});
    RunToItsEnd(2, {});
    EXPECT_THAT(states, ElementsAre(2, 2, 1));
}

TEST_F(DashboardBenchmark, EndsOnceWhenAStopMeetsAMeasurementsReport) {
    stopsInCallback = true;
    RunToItsEnd(3, {'F'});
    EXPECT_THAT(states, ElementsAre(8, 3));
    EXPECT_THAT((std::vector{results.seqRead, results.randRead}), ElementsAre(100, -1));
}

}  // namespace
}  // namespace ostrivan::test

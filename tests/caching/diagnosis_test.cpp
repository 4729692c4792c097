#include "common/files.h"
#include "common/folders.h"
#include "tests/caching/caching_fixture.h"

namespace ostrivan::test {
namespace {

TEST_F(Caching, DiagnosisRemovesALeftOverProgramUnlessARestartIsPending) {
    PutFile(kServiceProgram, "code");
    Key(kVolatileKey);
    EXPECT_EQ(Diagnose(), 4);
    EXPECT_TRUE(PathExists(kServiceProgram));

    RemoveKey(kVolatileKey);
    EXPECT_EQ(Diagnose(), 0);
    EXPECT_FALSE(PathExists(kServiceFolder));
}

TEST_F(Caching, DiagnosisTellsACompleteInstallationFromABrokenOne) {
    const auto serviceAnswers = [&](sim::Services::Status status) {
        services.Install(L"VelmoraTarvoSvc", {.statuses = {status}});
    };
    const auto stopAndAwaitRestart = [&] {
        serviceAnswers({SERVICE_STOPPED});
        Key(kVolatileKey);
    };
    const struct {
        const char* name;
        std::function<void()> change;
        int expected;
    } cases[] = {
        {"complete", [] {}, 1},
        {"seen without elevation", [&] { services.elevated = false; }, 1},
        {"service status unreadable", [&] { serviceAnswers({.error = ERROR_ACCESS_DENIED}); }, 1},
        {"service stopped", [&] { serviceAnswers({SERVICE_STOPPED}); }, 2},
        {"service stopped, restart pending", stopAndAwaitRestart, 3},
        {"not in the filter list", [&] { filters.upper = {L"partmgr\0\0"s}; }, 2},
        {"no disk filter key", [] { RemoveKey(kDiskFilterKey); }, 2},
        {"no file filter key", [] { RemoveKey(kFileFilterKey); }, 2},
        {"no service key", [] { RemoveKey(kServiceKey); }, 2},
        {"no filter tool", [] { RemoveFile(L"D:\\X\\TARVO\\Addfilter.exe"); }, 2},
        {"an INF file missing", [] { RemoveFile(L"D:\\X\\TARVO\\VelmoraTarvoFSFltr.inf"); }, 2},
        {"no targets", [] { Key(kTargetsKey).WriteText(L"Targets", L""); }, 2},
    };
    AddControlDevice();
    for (const auto& [name, change, expected] : cases) {
        Wipe();
        Install();
        change();
        EXPECT_EQ(Diagnose(), expected) << name;
        EXPECT_TRUE(PathExists(kServiceProgram)) << name;
    }
}

TEST_F(Caching, DiagnosisLooksForFilesOnlyWhileTheDriverRuns) {
    Install();
    RemoveTree(L"D:\\X");
    EXPECT_EQ(Diagnose(), 1);
}

}  // namespace
}  // namespace ostrivan::test

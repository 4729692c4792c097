// The shipped Platform.dll, as far as Wine can show it without a drive.
#include <algorithm>

#include "common/folders.h"
#include "common/library.h"
#include "platform/clock.h"
#include "platform/device_tree.h"
#include "platform/devices.h"
#include "platform/folder_security.h"
#include "platform/performance_counters.h"
#include "platform/sessions.h"
#include "platform/signatures.h"
#include "platform/version_command.h"
#include "platform/volume_encryption.h"
#include "platform/volumes.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::platform {
namespace {

using namespace std::chrono_literals;

class RealPlatform : public test::SimulatedTest {
protected:
    template <class Interface>
    Interface& Get(const char* name) const {
        return *library.Find<Interface*()>(name)();
    }

    // The token of the user of this process's session.
    Handle OwnUserToken() const {
        DWORD id = 0;
        ProcessIdToSessionId(GetCurrentProcessId(), &id);
        return Handle(Get<ISessions>("GetPlatformSessions").OpenUserToken(id));
    }

    Library library{InModuleFolder(L"real\\Platform.dll")};
};

TEST_F(RealPlatform, ReadsAtAnOffsetThroughPlainAndOverlappedHandles) {
    auto& devices = Get<IDevices>("GetPlatformDevices");
    const test::ScratchFolder folder;
    test::PutFile(folder / L"medium", "0123456789");
    for (const DWORD flags : {0, FILE_FLAG_OVERLAPPED}) {
        const HANDLE medium = devices.Open((folder / L"medium").c_str(), kReadWrite, 0, flags);
        std::string text(4, ' ');
        DWORD count = 0;
        EXPECT_TRUE(devices.Read(medium, 3, text.data(), 4, &count));
        EXPECT_EQ(text.substr(0, count), "3456");
        EXPECT_FALSE(devices.Control(medium, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, nullptr, 0, &count));
        devices.Close(medium);
    }
    EXPECT_EQ(devices.Open((folder / L"missing").c_str(), kQueryOnly, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Get<IDeviceTree>("GetPlatformDeviceTree").List(InterfaceClass::kStoragePort));
}

TEST_F(RealPlatform, DescribesTheSystemVolume) {
    auto& volumes = Get<IVolumes>("GetPlatformVolumes");
    EXPECT_TRUE(volumes.DriveLetters().starts_with(L'C'));
    EXPECT_TRUE(volumes.SystemDirectory().starts_with(L"C:\\"));
    EXPECT_EQ(volumes.Information(L"C:\\").value().fileSystem, L"NTFS");
    const VolumeSpace space = volumes.Space(L"C:\\").value();
    EXPECT_GT(space.totalBytes, space.freeBytes);
    EXPECT_FALSE(volumes.Space(L"Q:\\") || volumes.Information(L"Q:\\") || volumes.Attributes(L"Q:\\"));

    const VolumeNames found = volumes.Enumerate();
    EXPECT_EQ(found.error, ERROR_SUCCESS);
    EXPECT_TRUE(std::ranges::any_of(found.names, [&](const std::wstring& name) {
        return volumes.MountPaths(name) == std::vector<std::wstring>{L"C:\\"};
    }));

    // Wine has WMI, but no BitLocker.
    const ProtectionAnswer answer = Get<IVolumeEncryption>("GetPlatformVolumeEncryption").QueryProtection(L'C');
    ASSERT_TRUE(answer.failure);
    EXPECT_EQ(answer.failure->step, WmiStep::kConnect) << "HRESULT " << std::hex << answer.failure->result;
}

TEST_F(RealPlatform, TellsAPauseThatRanOutFromOneThatWasStopped) {
    auto& clock = Get<IClock>("GetPlatformClock");
    const Event stop;
    EXPECT_TRUE(clock.Pause(1ms, stop.get()));
    EXPECT_FALSE(clock.WaitFor(stop.get(), -1ms));
    stop.Set();
    EXPECT_FALSE(clock.Pause(1h, stop.get()));
    EXPECT_TRUE(clock.WaitFor(stop.get(), 1h));
}

TEST_F(RealPlatform, TellsTheTimeAndConvertsItBeyond2038) {
    auto& clock = Get<IClock>("GetPlatformClock");
    const auto before = std::chrono::system_clock::now();
    const auto now = clock.Now();
    EXPECT_GT(now, before - 1s);
    EXPECT_LT(now, std::chrono::system_clock::now() + 1s);
    EXPECT_EQ(clock.FromLocal(clock.ToLocal(4'102'488'931)), 4'102'488'931);
}

// Wine has no disk counters, but it has this one.
TEST_F(RealPlatform, ReadsACounterByItsEnglishName) {
    auto& counters = Get<IPerformanceCounters>("GetPlatformPerformanceCounters");
    HANDLE query = nullptr;
    HANDLE counter = nullptr;
    ASSERT_EQ(counters.OpenQuery(&query), ERROR_SUCCESS);
    EXPECT_LT(counters.AddCounter(query, L"\\System\\No Such Counter", &counter), 0);
    EXPECT_EQ(counters.AddEnglishCounter(query, L"\\System\\System Up Time", &counter), ERROR_SUCCESS);

    double upTime = 0;
    EXPECT_EQ(counters.Collect(query), ERROR_SUCCESS);
    EXPECT_EQ(counters.GetValue(counter, &upTime), ERROR_SUCCESS);
    EXPECT_GT(upTime, 0);
    counters.CloseQuery(query);
}

TEST_F(RealPlatform, RunsTheVersionCommand) {
    EXPECT_THAT(Get<IVersionCommand>("GetPlatformVersionCommand").Run().value_or(""), testing::HasSubstr(" 10.0."));
}

TEST_F(RealPlatform, StartsAProgramWithTheSessionUsersToken) {
    auto& sessions = Get<ISessions>("GetPlatformSessions");
    const Handle user = OwnUserToken();
    const Handle primary(sessions.DuplicateAsPrimary(user.get()));
    void* environment = sessions.CreateEnvironment(primary.get());
    ASSERT_NE(environment, nullptr);
    const Handle process(sessions.StartProcess(primary.get(), InModuleFolder(L"UserProbe.exe").c_str(), nullptr,
                                               CREATE_UNICODE_ENVIRONMENT, environment, GetModuleFolder()));
    sessions.DestroyEnvironment(environment);

    ASSERT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(PathExists(InModuleFolder(L"user.txt")));
}

TEST_F(RealPlatform, WritesAndDeletesAFileWithTheSessionUsersToken) {
    auto& sessions = Get<ISessions>("GetPlatformSessions");
    const Handle user = OwnUserToken();
    const std::wstring path = InModuleFolder(L"as user.txt");
    {
        const Handle file(sessions.OpenFileAs(user.get(), path.c_str(), GENERIC_WRITE, 0, CREATE_NEW, 0));
        ASSERT_TRUE(file);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file.get(), "x", 1, &written, nullptr));
    }
    const Handle again(sessions.OpenFileAs(user.get(), path.c_str(), GENERIC_WRITE, 0, CREATE_NEW, 0));
    EXPECT_FALSE(again);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_TRUE(
        Handle(sessions.OpenFileAs(user.get(), path.c_str(), DELETE, 0, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE)));
    EXPECT_FALSE(PathExists(path));

    HANDLE token = nullptr;
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) << "the thread is itself again";
}

TEST_F(RealPlatform, RenamesAFileIntoAFolderWithTheSessionUsersToken) {
    auto& sessions = Get<ISessions>("GetPlatformSessions");
    const Handle user = OwnUserToken();
    const std::wstring path = InModuleFolder(L"draft.txt");
    const Handle file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, 0, nullptr));
    const Handle folder(CreateFileW(GetModuleFolder(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(file && folder);
    EXPECT_FALSE(sessions.RenameFileAs(user.get(), file.get(), folder.get(), L"..\\renamed.txt"));
    // A token that cannot be impersonated does nothing, rather than letting the service act with its own rights.
    HANDLE queryOnly = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), user.get(), GetCurrentProcess(), &queryOnly, TOKEN_QUERY,
                                /*inherit*/ FALSE, 0));
    const Handle unusable(queryOnly);
    EXPECT_FALSE(sessions.RenameFileAs(unusable.get(), file.get(), folder.get(), L"renamed.txt"));
    EXPECT_FALSE(PathExists(InModuleFolder(L"renamed.txt")));
    EXPECT_FALSE(Handle(sessions.OpenFileAs(unusable.get(), InModuleFolder(L"as no one.txt").c_str(), GENERIC_WRITE, 0,
                                            CREATE_NEW, 0)));
    EXPECT_FALSE(PathExists(InModuleFolder(L"as no one.txt")));
    ASSERT_TRUE(sessions.RenameFileAs(user.get(), file.get(), folder.get(), L"renamed.txt"));
    EXPECT_FALSE(PathExists(path));
    EXPECT_TRUE(PathExists(InModuleFolder(L"renamed.txt")));

    HANDLE token = nullptr;
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) << "the thread is itself again";
}

TEST_F(RealPlatform, MakesAFolderForTheServiceAloneAndLetsTheUserWriteOneFileInIt) {
    auto& security = Get<IFolderSecurity>("GetPlatformFolderSecurity");
    const std::wstring folder = InModuleFolder(L"protected");
    ASSERT_TRUE(security.CreateProtectedFolder(folder.c_str()));
    EXPECT_FALSE(security.CreateProtectedFolder(folder.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    const Handle user = OwnUserToken();
    const Handle file(CreateFileW((folder + L"\\download.zip").c_str(), READ_CONTROL | WRITE_DAC, 0, nullptr,
                                  CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(file);
    EXPECT_TRUE(security.LetUserWrite(file.get(), user.get())) << GetLastError();

    // The test runs as a user, who owns what it makes; Wine gives every file to that user.
    EXPECT_FALSE(security.IsServiceOwned(folder.c_str()));
    EXPECT_FALSE(security.IsServiceOwned((folder + L"\\missing").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RealPlatform, FindsNeitherTrustNorASignerInAnUnsignedLibrary) {
    auto& signatures = Get<ISignatures>("GetPlatformSignatures");
    const std::wstring path = InModuleFolder(L"Logger.dll");
    const TrustVerdict verdict = signatures.VerifyTrust(path);
    EXPECT_EQ(verdict.result, TRUST_E_NOSIGNATURE);
    EXPECT_EQ(verdict.closeResult, ERROR_SUCCESS);
    EXPECT_EQ(signatures.ReadSigner(path).failure, Signer::Failure::kQueryObject);
}

}  // namespace
}  // namespace ostrivan::platform

// A copy of KivM.dll in a folder of its own, with factory libraries whose behaviour each test scripts.
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "common/folders.h"
#include "interfaces/storage/command_object.h"
#include "storage/commands/factory/table_factory.h"
#include "storage/core/shared/scanner_base.h"
#include "tests/storage/core/listed_drive.h"
#include "tests/support/latch.h"
#include "tests/support/simulated_test.h"
#include "tests/support/storage_stack.h"

namespace ostrivan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

struct Script {
    int exportResult = kSuccess;
    bool initializes = true;
    std::vector<ListedDrive> drives;  // with none, the factory has no scanner
    bool accepts = false;
    std::function<bool(const IKivCDevIndex&)> create;
    std::function<IKivCObjFact*()> otherFactory;

    int factoriesMade = 0;
    int factoriesAlive = 0;
    int scannersAlive = 0;
    std::atomic<int> timesAsked = 0;
};

std::map<std::wstring, Script> scripts;  // by the library's path

class FakeScanner : public ScannerBase {
public:
    explicit FakeScanner(Script& script) : script_(script) { ++script_.scannersAlive; }
    ~FakeScanner() { --script_.scannersAlive; }

private:
    void _ScanImp(IKivCScanResult* result) override {
        for (ListedDrive& drive : script_.drives) result->Add(&drive);
    }
    void _ScanImpWithPath(IKivCScanResult* result, const char* path) override {
        for (ListedDrive& drive : script_.drives) {
            if (drive.path == path) result->Add(&drive);
        }
    }

    Script& script_;
};

class FakeFactory : public KivObjFactBase {
public:
    explicit FakeFactory(Script& script) : script_(script) {
        ++script_.factoriesMade;
        ++script_.factoriesAlive;
    }
    ~FakeFactory() { --script_.factoriesAlive; }

    bool Init() override { return script_.initializes; }

private:
    bool _CanHandle(IKivCDevIndex*, const char*) override {
        ++script_.timesAsked;
        return script_.accepts;
    }
    bool _CreateImp(void**, IKivCDevIndex* device, const char*) override { return script_.create(*device); }
    bool _CreateScannerImp(IKivCScanner** out) override {
        if (!script_.drives.empty()) *out = new Leaf<FakeScanner>(script_);
        return !script_.drives.empty();
    }

    Script& script_;
};

ListedDrive Disk(const char* path) {
    return {1, path, "{}", 0};
}

class StorageManager : public SimulatedTest {
protected:
    StorageManager() {
        scripts.clear();
        Copy(L"KivM.dll", folder / L"KivM.dll");
    }

    static void Copy(const wchar_t* built, const std::wstring& target) {
        ASSERT_TRUE(CopyFileW(InModuleFolder(built).c_str(), target.c_str(), TRUE));
    }

    Script& AddLibrary(const wchar_t* name, std::vector<ListedDrive> drives = {}) {
        Copy(L"fakes\\FakeFactory.dll", folder / name);
        Script& script = scripts[folder / name];
        script.drives = std::move(drives);
        return script;
    }

    StorageStack Load() const { return StorageStack(folder / L"KivM.dll"); }
    bool IsLoaded(const wchar_t* name) const { return GetModuleHandleW((folder / name).c_str()) != nullptr; }

    static std::vector<std::string> Paths(const std::vector<IKivDevIndex*>& indexes) {
        std::vector<std::string> paths;
        for (const IKivDevIndex* index : indexes) paths.push_back(index->GetPath());
        return paths;
    }

    static int Request(StorageStack& stack, IKivDevIndex* index) {
        void* object = nullptr;
        return stack.Manager().CreateObject(&object, index, "id");
    }

    ScratchFolder folder;
};

TEST_F(StorageManager, FailsEveryRequestUntilItHasLoadedAndAgainAfterUnloading) {
    AddLibrary(L"KivA00.dll", {Disk("a")}).accepts = true;
    StorageStack other = Load();
    IKivDevIndex* const index = other.Scan().at(0);

    const Library library(folder / L"KivM.dll");
    const Owned<IKivManager> manager(library.Find<CreateKivManagerFn>(kCreateKivManagerExport)());
    const auto expectFailures = [&] {
        auto* const untouched = reinterpret_cast<IKivDevIndexList*>(8);
        IKivDevIndexList* list = untouched;
        void* object = nullptr;
        EXPECT_EQ(manager->Scan(&list), 2);
        EXPECT_EQ(manager->ScanWithPath(&list, "a"), 2);
        EXPECT_EQ(list, untouched);
        EXPECT_EQ(manager->CreateObject(&object, index, "id"), 2);
    };
    expectFailures();
    EXPECT_EQ(manager->UnloadComponents(), 1);

    EXPECT_EQ(manager->LoadComponents(), 1);
    manager->UnloadComponents();
    expectFailures();
}

TEST_F(StorageManager, LoadsOnlyTheMatchingNamesAndScansInTheirOrder) {
    AddLibrary(L"KivN00.dll", {Disk("n00")});
    AddLibrary(L"KivA07.dll", {Disk("a07")});
    AddLibrary(L"KivA03.dll");
    Script& first = AddLibrary(L"KivA00.dll", {Disk("a00"), Disk("a00 too")});
    for (const wchar_t* name : {L"kivA01.dll", L"KivX02.dll", L"KivA1.dll", L"KivA00.dll.bak"}) {
        AddLibrary(name, {Disk("stray")});
    }
    StorageStack stack = Load();

    EXPECT_THAT(Paths(stack.Scan()), ElementsAre("a00", "a00 too", "a07", "n00"));
    EXPECT_THAT(Paths(stack.Scan("n00")), ElementsAre("n00"));
    EXPECT_THAT(stack.Scan("nothing"), IsEmpty());
    for (const auto& [path, script] : scripts) EXPECT_EQ(script.scannersAlive, 0);
    EXPECT_EQ(first.factoriesAlive, 1);
}

TEST_F(StorageManager, TakesTheLibraryOfItsOwnFolderEvenWhenANamesakeIsLoaded) {
    const ScratchFolder elsewhere;
    Copy(L"fakes\\FakeFactory.dll", elsewhere / L"KivA00.dll");
    const Library namesake(elsewhere / L"KivA00.dll");
    AddLibrary(L"KivA00.dll", {Disk("own")});
    StorageStack stack = Load();

    EXPECT_THAT(Paths(stack.Scan()), ElementsAre("own"));
    EXPECT_EQ(stack.Manager().UnloadComponents(), 1);
}

TEST_F(StorageManager, SkipsLibrariesThatFail) {
    AddLibrary(L"KivA00.dll", {Disk("first")});
    PutFile(folder / L"KivA01.dll", "not a library");
    Copy(L"KivNL.dll", folder / L"KivA02.dll");
    AddLibrary(L"KivA03.dll", {Disk("refused")}).exportResult = 4;
    Script& notReady = AddLibrary(L"KivA04.dll", {Disk("not ready")});
    notReady.initializes = false;
    AddLibrary(L"KivA05.dll", {Disk("last")});
    StorageStack stack = Load();

    EXPECT_THAT(Paths(stack.Scan()), ElementsAre("first", "last"));
    EXPECT_EQ(notReady.factoriesAlive, 0);
    EXPECT_THAT(Logged(),
                testing::ContainsRegex("ERROR KivM PlugInMgr::_CreateIfNot \\d+ DLL load failed, last error"));
    EXPECT_THAT(Logged(), testing::ContainsRegex("CRITICAL KivM PlugInMgr::_CreateIfNot \\d+ Failed to load Kiv dll"));
    EXPECT_EQ(stack.Manager().UnloadComponents(), 1);
    EXPECT_FALSE(IsLoaded(L"KivA02.dll") || IsLoaded(L"KivA04.dll"));
}

TEST_F(StorageManager, ConvertsIndexesInBothDirections) {
    Script& script = AddLibrary(L"KivA00.dll", {{7, "odd type", "{}", 3},
                                                {5, "no detail", nullptr, 4},
                                                {5, nullptr, "no path", 5},
                                                {4, "empty detail", "", 255}});
    std::vector<ListedDrive> requested;
    script.accepts = true;
    script.create = [&](const IKivCDevIndex& device) {
        requested.push_back(ListedDrive::Of(device));
        return true;
    };
    StorageStack stack = Load();

    const auto indexes = stack.Scan();
    ASSERT_EQ(indexes.size(), 2u);
    EXPECT_EQ(ListedDrive::Of(*indexes[1]), ListedDrive(4, "empty detail", nullptr, 255));
    EXPECT_EQ(Request(stack, indexes[0]), 1);
    EXPECT_EQ(Request(stack, indexes[1]), 2);
    EXPECT_THAT(requested, ElementsAre(ListedDrive(0, "odd type", "{}", 3)));

    Owned<IKivDevIndexList> list;
    stack.Manager().Scan(Out(list));
    IKivDevIndex* beyond = indexes[0];
    EXPECT_EQ(list->At(&beyond, 2), 4);
    EXPECT_EQ(beyond, indexes[0]);
}

TEST_F(StorageManager, TheAcceptingFactorysFailureEndsTheRequest) {
    Script& first = AddLibrary(L"KivA00.dll", {Disk("a")});
    Script& second = AddLibrary(L"KivA01.dll");
    Script& third = AddLibrary(L"KivA02.dll");
    StorageStack stack = Load();
    IKivDevIndex* const index = stack.Scan().at(0);
    EXPECT_EQ(Request(stack, index), 2);
    EXPECT_EQ(third.timesAsked, 1);

    second.accepts = third.accepts = true;
    second.create = [](const IKivCDevIndex&) { return false; };
    EXPECT_EQ(Request(stack, index), 2);
    second.create = [](const IKivCDevIndex&) -> bool { throw std::runtime_error("out of order"); };
    EXPECT_EQ(Request(stack, index), 2);
    second.create = [](const IKivCDevIndex&) { return true; };
    EXPECT_EQ(Request(stack, index), 1);

    EXPECT_EQ(first.timesAsked, 4);
    EXPECT_EQ(third.timesAsked, 1);
}

TEST_F(StorageManager, OneFactoryNeverCreatesOnTwoThreadsAtOnce) {
    Script& script = AddLibrary(L"KivA00.dll", {Disk("a")});
    std::atomic<int> inside = 0;
    script.accepts = true;
    script.create = [&](const IKivCDevIndex&) {
        const bool alone = ++inside == 1;
        std::this_thread::yield();
        return --inside == 0 && alone;
    };
    StorageStack stack = Load();
    IKivDevIndex* const index = stack.Scan().at(0);

    std::atomic<int> overlaps = 0;
    std::vector<std::jthread> threads(4);
    for (auto& thread : threads) {
        thread = std::jthread([&] {
            for (int i = 0; i < 500; ++i) overlaps += Request(stack, index) != kSuccess;
        });
    }
    threads.clear();
    EXPECT_EQ(overlaps, 0);
}

TEST_F(StorageManager, LoadingAgainReplacesTheChainAndTakesNoSecondReference) {
    Script& first = AddLibrary(L"KivA00.dll", {Disk("a")});
    Script& second = AddLibrary(L"KivN00.dll", {Disk("n")});
    StorageStack stack = Load();

    EXPECT_EQ(stack.Manager().LoadComponents(), 1);

    EXPECT_THAT(Paths(stack.Scan()), ElementsAre("a", "n"));
    EXPECT_EQ(second.factoriesMade, 2);
    EXPECT_EQ(first.factoriesAlive + second.factoriesAlive, 2);
    EXPECT_EQ(stack.Manager().UnloadComponents(), 1);
    EXPECT_FALSE(IsLoaded(L"KivA00.dll") || IsLoaded(L"KivN00.dll"));
}

TEST_F(StorageManager, UnloadingTwiceLeavesAnotherManagersLibrariesAlone) {
    Script& script = AddLibrary(L"KivA00.dll", {Disk("a")});
    script.accepts = true;
    script.create = [](const IKivCDevIndex&) { return true; };
    StorageStack first = Load();
    StorageStack second = Load();

    EXPECT_EQ(first.Manager().UnloadComponents(), 2);
    EXPECT_THAT(Logged(), HasSubstr("Failed to unload gle["));
    EXPECT_EQ(first.Manager().UnloadComponents(), 1);

    EXPECT_TRUE(IsLoaded(L"KivA00.dll"));
    EXPECT_EQ(Request(second, second.Scan().at(0)), 1);
    EXPECT_EQ(second.Manager().UnloadComponents(), 1);
    EXPECT_FALSE(IsLoaded(L"KivA00.dll"));
}

TEST_F(StorageManager, ReleaseEndsEveryFactoryButLeavesTheLibrariesLoaded) {
    for (const wchar_t* name : {L"KivA00.dll", L"KivA01.dll", L"KivA02.dll"}) AddLibrary(name);
    const Library library(folder / L"KivM.dll");
    Owned<IKivManager> manager(library.Find<CreateKivManagerFn>(kCreateKivManagerExport)());
    manager->LoadComponents();

    manager.reset();

    for (const auto& [path, script] : scripts) {
        EXPECT_EQ(script.factoriesMade, 1);
        EXPECT_EQ(script.factoriesAlive, 0);
        EXPECT_TRUE(FreeLibrary(GetModuleHandleW(path.c_str())));
    }
}

// The paths of a described factory that the real ones, whose transport libraries always work, cannot be made to take.

struct IProbe : Implements<ICommandObject> {
    static constexpr const char* kId = "{PROBE}";
};

struct Probe final : IProbe {
    explicit Probe(Owned<IAtaXfer>) {}
    void Release() override { delete this; }
};

constexpr FactoryRow kProbeRows[] = {Serve<IProbe, Probe, IAtaXfer>(OfType<KivDevType::Ata>)};

struct ProbeFact : TableFactory {
    explicit ProbeFact(const FactoryDescription& description) : TableFactory(description) {}
};

TEST_F(StorageManager, AFactoryWithoutOneOfItsControlsStaysOutOfTheChain) {
    const auto noControl = [](IScsiLibCtrl**) { return 4; };
    const FactoryDescription description{"ProbeFact", kProbeRows, {KivAL_CreateCtrl}, {noControl}};
    AddLibrary(L"KivA00.dll").otherFactory = [&] { return new Leaf<ProbeFact>(description); };
    Script& next = AddLibrary(L"KivA01.dll", {{1, "a", R"({"DEV_TYPE":"SATA","PT_TYPE":2,"VER":1})", 0}});
    StorageStack stack = Load();

    EXPECT_EQ(stack.Create<IProbe>(*stack.Scan().at(0)), nullptr);
    EXPECT_EQ(next.timesAsked, 1);
    EXPECT_THAT(Logged(), testing::ContainsRegex("ProbeFact::Init \\d+ Failed to create SCSI Lib Control"));

    Leaf<ProbeFact> neverInitialized(description);
    void* object = nullptr;
    EXPECT_FALSE(neverInitialized.Create(&object, &next.drives[0], IProbe::kId));
    EXPECT_THAT(Logged(), testing::ContainsRegex("ProbeFact::_CreateImp \\d+ Required objs are not initialized"));
}

TEST_F(StorageManager, EachFactoryAnswersAMissingTransportInItsOwnWay) {
    FactoryDescription description{"ProbeFact", kProbeRows, {KivAL_CreateCtrl}};
    AddLibrary(L"KivA00.dll").otherFactory = [&] { return new Leaf<ProbeFact>(description); };
    AddLibrary(L"KivA01.dll", {{1, "a", R"({"DEV_TYPE":"SATA","PT_TYPE":2,"VER":1})", 0},
                               {1, "b", R"({"DEV_TYPE":"SATA","PT_TYPE":0,"VER":1})", 1}});
    const auto resultWith = [&](NoTransfer noTransfer) {
        description.noTransfer = noTransfer;
        StorageStack stack = Load();
        const auto indexes = stack.Scan();
        EXPECT_NE(stack.Create<IProbe>(*indexes.at(0)), nullptr);
        void* object = nullptr;
        const int result = stack.Manager().CreateObject(&object, indexes.at(1), IProbe::kId);
        EXPECT_EQ(object, nullptr);
        return result;
    };

    EXPECT_EQ(resultWith(NoTransfer::Fail), 2);
    EXPECT_EQ(resultWith(NoTransfer::SucceedWithoutObject), 1);
    EXPECT_THAT(Logged(), Not(HasSubstr("Failed to create object")));
    EXPECT_EQ(resultWith(NoTransfer::LogAndFail), 2);
    EXPECT_THAT(Logged(), HasSubstr("Failed to create object"));
}

// Two drives' requests meet inside the row that makes their objects, which they could not if the factory's mutex
// were held while it is made.
Latch* makingBoth = nullptr;

bool MakeWhenBothAreMaking(const ObjectRequest& request) {
    return makingBoth->ArriveAndWaitFor(std::chrono::seconds(10)) && request.DeliverOver<IProbe, Probe, IAtaXfer>();
}

constexpr FactoryRow kMeetingRows[] = {{IProbe::kId, OfType<KivDevType::Ata>, MakeWhenBothAreMaking}};

TEST_F(StorageManager, AFactoryMakesTheObjectsOfTwoDrivesSideBySide) {
    const FactoryDescription description{"ProbeFact", kMeetingRows, {KivAL_CreateCtrl}};
    AddLibrary(L"KivA00.dll").otherFactory = [&] { return new Leaf<ProbeFact>(description); };
    AddLibrary(L"KivA01.dll", {{1, "a", R"({"DEV_TYPE":"SATA","PT_TYPE":2,"VER":1})", 0},
                               {1, "b", R"({"DEV_TYPE":"SATA","PT_TYPE":2,"VER":1})", 1}});
    StorageStack stack = Load();
    const auto indexes = stack.Scan();
    Latch both(2);
    makingBoth = &both;

    std::array<Owned<IProbe>, 2> made;
    {
        const std::jthread other([&] { made[1] = stack.Create<IProbe>(*indexes.at(1)); });
        made[0] = stack.Create<IProbe>(*indexes.at(0));
    }
    EXPECT_NE(made[0], nullptr);
    EXPECT_NE(made[1], nullptr);
}

}  // namespace

extern "C" __declspec(dllexport) int CreateFakeFactory(const wchar_t* libraryPath, IKivCObjFact** out) {
    Script& script = scripts[libraryPath];
    if (script.exportResult == kSuccess) {
        *out = script.otherFactory ? script.otherFactory() : new Leaf<FakeFactory>(script);
    }
    return script.exportResult;
}

}  // namespace ostrivan::test

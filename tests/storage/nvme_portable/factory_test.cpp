// What depends on the device's path, and on where and when the library is loaded: the choice of object, the relink of
// the drive on PCI, and the shadow-area key.
#include "common/files.h"
#include "common/folders.h"
#include "common/settings.h"
#include "common/text.h"
#include "interfaces/storage/object_factory.h"
#include "sim/device_restart.h"
#include "sim/portable/bridge_key.h"
#include "sim/wow64.h"
#include "tests/storage/nvme_portable/portable_fixture.h"

namespace ostrivan::test {
namespace {

using platform::RestartResult;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A scanned drive's index, for a test to alter.
struct Index final : Implements<IKivCDevIndex> {
    // The strings are copied, so a test can change them without touching the scanned index. The
    // pointers from GetPath and GetDetail hold only while this object lives and its strings stay
    // unchanged.
    explicit Index(const IKivDevIndex& scanned)
        : type(scanned.GetType()), path(scanned.GetPath()), detail(scanned.GetDetail()) {}

    KivDevType GetType() const override { return type; }
    const char* GetPath() const override { return path.c_str(); }
    const char* GetDetail() const override { return detail.c_str(); }
    int32_t GetPhyDriveNum() const override { return kNoPhyDriveNum; }

    KivDevType type;
    std::string path;
    std::string detail;
};

class PortableFactory : public PortableTest<sim::PciPortableDrive> {
protected:
    // Environment variables belong to the whole process. A null value deletes them, so a recorded
    // path or exit code does not reach a later test, even when this one failed halfway.
    ~PortableFactory() override {
        SetEnvironmentVariableW(L"OSTRIVAN_RELINK_RECORD", nullptr);
        SetEnvironmentVariableW(L"OSTRIVAN_RELINK_EXIT_CODE", nullptr);
    }

    void Install(const wchar_t* file) { PutFile(folder + file, *ReadWholeFile(InModuleFolder(file))); }

    // From a copy of the library in `folder`, which is loaded at the first call.
    Owned<IKiv_PortableSSD> Create(Index index, const char* id = IKiv_PortableSSD::kId) {
        // Loading is put off so that a test can first place files beside the library or write a
        // setting. Later calls share the same library and factory.
        if (!factory) {
            Install(L"KivN07.dll");
            library = Library(folder + L"KivN07.dll");
            library.Find<CreateFactoryFn>("CreateNewObject")(Out(factory));
            EXPECT_TRUE(factory->Init());
        }
        // The object stays null when the factory has none for this device, and tests compare
        // against that. The index is a local copy that ends with this call.
        Owned<IKiv_PortableSSD> object;
        factory->Create(Out(object), &index, id);
        return object;
    }

    Index IndexOf(sim::Drive& scanned) { return Index(storage.IndexOf(scanned)); }
    int Relink() { return Create(IndexOf(drive))->Relink(); }

    sim::DeviceRestart& restart = computer.Component<sim::DeviceRestart>();
    ScratchFolder scratch;
    // The space in the folder's name matters: an unquoted command line would be cut after
    // "Program", which is what the Program.exe planted by the WOW64 test is there for.
    const std::wstring folder = scratch / L"Program Files\\";
    // Members are destroyed in reverse order, so the factory is released while the library that
    // holds its code is still loaded. Keep the library declared first.
    Library library;
    Owned<IKivCObjFact> factory;
};

TEST_F(PortableFactory, ChoosesTheObjectByTheTokensInThePath) {
    // Only the TCG object asks the drive for anything in Init.
    auto& usbDrive = computer.Add<sim::TcgPortableDrive>();
    Index usb = IndexOf(usbDrive);
    // Upper-casing the path shows that its tokens are matched without regard to case.
    usb.path = ToUpper(usb.path);
    EXPECT_EQ(Create(usb)->Init(false), 1);
    EXPECT_EQ(usbDrive.Received(kSecurityIn).at(0).block, FromHex("A2 01 0001 0000 00001000 0000"));

    const Index pci = IndexOf(drive);
    EXPECT_EQ(Create(pci)->Init(false), 1);
    EXPECT_EQ(drive.RequestCount(), 0);

    Index both = pci;
    both.path += usb.path;
    // A null name tells the two objects apart: the TCG object answers with an empty string for a
    // slot without a name.
    EXPECT_EQ(Create(both)->GetFingerprintName(0), nullptr) << "without a SCSI transport the second pair decides";

    EXPECT_EQ(Create(IndexOf(computer.Add<sim::NvmeDrive>())), nullptr);
    // Unlike the path, the interface id must match in case.
    EXPECT_EQ(Create(usb, ToLower(IKiv_PortableSSD::kId).c_str()), nullptr);
    // The same path under another device type yields nothing, so the path alone does not decide.
    usb.type = KivDevType::Usb;
    EXPECT_EQ(Create(usb), nullptr);
}

TEST_F(PortableFactory, RelinkRestartsTheDrivesOwnPort) {
    // With two equal drives attached, restarting the first port that is found would pass unnoticed
    // if the test used the fixture's own drive.
    auto& second = computer.Add<sim::PciPortableDrive>();
    const auto ssd = Create(IndexOf(second));
    EXPECT_EQ(ssd->Relink(), 1);
    EXPECT_THAT(restart.restarted, ElementsAre(second.Port().instance));

    restart.result = {.step = RestartResult::kNeedsReboot, .error = 5};
    EXPECT_EQ(ssd->Relink(), 2);
    EXPECT_THAT(Logged(), HasSubstr("Already used, err: 5"));

    restart.result = {};
    // Cleared here so that the final check covers both calls below: one for a drive that has gone,
    // one where it cannot be told whether the process runs under WOW64.
    restart.restarted.clear();
    second.Unplug();
    EXPECT_EQ(ssd->Relink(), 2);
    sim::Wow64Of(computer).active.reset();
    EXPECT_EQ(Relink(), 2);
    EXPECT_THAT(restart.restarted, IsEmpty());
}

TEST_F(PortableFactory, UnderWow64RelinkRunsTheProgramBesideTheLibrary) {
    sim::Wow64Of(computer).active = true;
    // A missing Relink.exe is logged but does not turn the result into a failure.
    EXPECT_EQ(Relink(), 1);
    EXPECT_THAT(Logged(), HasSubstr("File is not exists"));

    Install(L"Relink.exe");
    PutFile(scratch / L"Program.exe", "what an unquoted path would start");
    const std::wstring record = scratch / L"arguments.txt";
    SetEnvironmentVariableW(L"OSTRIVAN_RELINK_RECORD", record.c_str());
    EXPECT_EQ(Relink(), 1);
    // The program must receive the port's instance id in lower case as its single argument,
    // although the path to the program contains a space.
    EXPECT_EQ(ReadTextFile(record), ToLower(WideToAnsi(drive.Port().instanceId)) + "\n");

    // Once the program has run, its exit code decides: anything unexpected, such as 3, makes
    // Relink return 2.
    SetEnvironmentVariableW(L"OSTRIVAN_RELINK_EXIT_CODE", L"3");
    EXPECT_EQ(Relink(), 2);
    EXPECT_THAT(Logged(), HasSubstr("Unexpected exit code: 3"));
    EXPECT_THAT(restart.restarted, IsEmpty());
}

TEST_F(PortableFactory, TakesTheShadowKeyFromItsSetting) {
    // The drive gets a random key, so a library that ignored the setting and used its default
    // could not authenticate the write.
    drive.bridge.shadowKey = RandomBytes(32);
    ASSERT_TRUE(WriteSetting(settings::kShadowAreaKey, ToHex(drive.bridge.shadowKey)));
    // Removes the setting on each way out of the test, including a failed assertion, since later
    // tests depend on the default key.
    const ScopeExit restore([] { RemoveSetting(settings::kShadowAreaKey); });

    const auto ssd = Create(IndexOf(drive));
    // A named buffer is needed because ShadowAreaWrite adds its authentication block to it.
    Bytes chunk(512);
    ASSERT_EQ(ssd->ShadowAreaBegin(1 << 20, 1), 1);
    EXPECT_EQ(ssd->ShadowAreaWrite(0, chunk), 1);
}

TEST_F(PortableFactory, HoldsTheDefaultShadowKeyOnlyScrambled) {
    const auto ssd = Create(IndexOf(drive));
    Bytes chunk(512);
    ASSERT_EQ(ssd->ShadowAreaBegin(1 << 20, 1), 1);
    // The accepted write shows that the library really has a working key, so the searches below do
    // not pass merely because the key is absent.
    EXPECT_EQ(ssd->ShadowAreaWrite(0, chunk), 1);

    const Bytes key = FromHex(sim::portable::kShadowKey);
    for (const wchar_t* library : {L"KivN07.dll", L"KivA07.dll"}) {
        const std::optional<Bytes> image = ReadWholeFile(InModuleFolder(library));
        ASSERT_TRUE(image);
        // Each library file is searched twice, for the key as hexadecimal text and for its raw
        // bytes, because either form could end up in the binary.
        const std::string text = ByteView(*image).Text();
        EXPECT_EQ(text.find(sim::portable::kShadowKey), std::string::npos) << WideToUtf8(library);
        EXPECT_EQ(text.find(ByteView(key).Text()), std::string::npos) << WideToUtf8(library);
    }
}

}  // namespace
}  // namespace ostrivan::test

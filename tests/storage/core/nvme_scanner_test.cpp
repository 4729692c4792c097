#include "common/json.h"
#include "sim/device_tree.h"
#include "tests/storage/core/nvme_library.h"

namespace ostrivan::test {
namespace {

using sim::NvmeDriver;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class NVMeScanner : public NVMeLibrary {
protected:
    std::vector<int> ScannedNumbers(const char* path = nullptr) const {
        std::vector<int> numbers;
        for (const ListedDrive& drive : ScanWith(*nvme, path)) numbers.push_back(drive.number);
        return numbers;
    }
};

TEST_F(NVMeScanner, ListsEachNamespaceUnderItsControllersPath) {
    auto& drive = AddDrive(NvmeDriver::kInbox, 3);
    drive.AddNamespace({.number = 4});
    drive.Port().interfacePaths = {L"\\\\?\\pci#port", L"\\\\?\\pci#second-port"};
    drive.Port().busNumber = 0x105;
    drive.Port().address = 0x001D0002;

    const auto listed = [](int number) {
        const std::string detail = Format(
            R"({"BDF_BUS":5,"BDF_DEV":29,"BDF_FUN":2,"CTRL_PATH":"\\\\?\\pci#port","DEV_TYPE":"NVMe","DRIVER":1,)"
            R"("NS_NOS":[3,4],"PD_PATHS":["\\\\.\\PhysicalDrive3","\\\\.\\PhysicalDrive4"],"PHY_DRV_NUM":%d,"PT":2,)"
            R"("VER":1})"
            "\n",
            number);
        return ListedDrive(2, "\\\\?\\pci#port", detail.c_str(), number);
    };
    const auto& other = AddDrive(NvmeDriver::kInbox, 7);

    EXPECT_THAT(ScanWith(*nvme, "\\\\?\\pci#port"), ElementsAre(listed(3), listed(4)));
    EXPECT_EQ(ScanWith(*nvme).at(2).path, WideToAnsi(other.PortPath())) << "a second port shifts no other controller";
    EXPECT_THAT(ScannedNumbers("\\\\?\\PCI#port"), IsEmpty());
    EXPECT_THAT(ScannedNumbers(WideToAnsi(drive.InterfacePath()).c_str()), IsEmpty());
}

TEST_F(NVMeScanner, TheDriverDecidesThePassThroughKind) {
    const struct {
        const wchar_t* provider;
        const wchar_t* service;
        int driver;
        int passThrough;
    } cases[] = {
        {L"Microsoft", L"StorNVMe", 1, 2}, {L"VELMORA Ltd.", L"vlnvme64", 2, 1},
        {L"Intel", L"iaStorAVC", 3, 2},    {L"Intel", L"iaStorAC", 4, 2},
        {L"intel", L"IASTORVD", 5, 2},     {L"Tarnwick Systems", L"stornvme", 0, 0},
        {L"Velmora", L"vlsata", 0, 0},
    };
    auto& drive = AddDrive();
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.service));
        drive.Port().driverProvider = c.provider;
        drive.Port().service = c.service;

        const Json::Value detail = ParseJson(ScanWith(*nvme).at(0).detail).value();
        EXPECT_EQ(detail["DRIVER"].asInt(), c.driver);
        EXPECT_EQ(detail["PT"].asInt(), c.passThrough);
    }
}

TEST_F(NVMeScanner, SkipsWhatItCannotUseAndKeepsTheRest) {
    AddDrive(NvmeDriver::kRaid, 0);
    AddDrive().Port().hardwareIds = {L"PCI\\VEN_7E1A&CC_010400"};  // RAID mode, but of a kind without NVMe drives
    AddDrive().Port().address.reset();
    AddDrive().Port().interfacePaths.clear();
    AddDrive().Port().service.reset();
    AddDrive(NvmeDriver::kInbox, 5).tree.front().parent = 0;
    AddDrive().tree.front().node.interfacePaths = {L"\\\\?\\scsi#disk&ven_raid&prod_volume"};
    AddDrive().Inject({.effect = sim::Effect::kVanish});
    auto& locked = AddDrive();
    locked.FailOpening(ERROR_ACCESS_DENIED);
    locked.AddNamespace({.number = 20});

    EXPECT_THAT(ScannedNumbers(), ElementsAre(0, 20));
    EXPECT_THAT(Logged(), ContainsRegex("INFO KivNL NVMeDevScanner::_ScanDevices \\d+ Controller has no child. bus, "
                                        "device, func : 6, 0, 0"));
    EXPECT_THAT(Logged(),
                ContainsRegex("NVMeDevScanner::_GetNSChildDeviceNum \\d+ Device path not include disk&ven_nvme"));
}

TEST_F(NVMeScanner, LogsWhyItFoundNothing) {
    EXPECT_THAT(ScannedNumbers(), IsEmpty());
    EXPECT_THAT(Logged(), HasSubstr("No NVMe device found"));
    EXPECT_THAT(Logged(), ContainsRegex("ERROR KivNL NVMeDevScanner::_ScanImp \\d+ scan error eKivC_Err.3."));

    AddDrive();
    auto& errors = computer.Component<sim::DeviceTree>().listErrors;
    errors[platform::InterfaceClass::kDisk] = ERROR_NOT_READY;
    EXPECT_THAT(ScannedNumbers(), IsEmpty());
    EXPECT_THAT(Logged(), HasSubstr("Controller has no child."));

    errors[platform::InterfaceClass::kStoragePort] = ERROR_NOT_READY;
    EXPECT_THAT(ScannedNumbers("any"), IsEmpty());
    EXPECT_THAT(Logged(), ContainsRegex("NVMeDevScanner::_ScanDevicesWithPath \\d+ Failed to get the information of "
                                        "storage interface, err: 0x15"));
}

TEST_F(NVMeLibrary, TheParserReadsBackWhatTheScannerWrote) {
    const auto& drive = AddDrive(NvmeDriver::kRaid, 3);
    const std::string written = ScanWith(*nvme).at(0).detail;
    Owned<INVMeDevIndexDetail> parser;
    nvme->CreateDetailParser(Out(parser));
    nvme.reset();

    ASSERT_TRUE(parser->Parse(written.c_str()));
    EXPECT_EQ(parser->GetDriver(), 0) << "the RAID drivers read back as unknown";
    EXPECT_EQ(parser->GetPassThroughType(), NVMePassThrough::Snt);
    EXPECT_EQ(parser->GetCtrlPath(), WideToAnsi(drive.PortPath()));
    EXPECT_EQ(parser->GetNSCount(), 1u);
    EXPECT_STREQ(parser->GetNSPath(0), "\\\\.\\PhysicalDrive3");

    ASSERT_TRUE(parser->Parse(R"({"DEV_TYPE":"NVMe","VER":1,"DRIVER":2,"PT":7})"));
    EXPECT_EQ(parser->GetDriver(), 2);
    EXPECT_EQ(parser->GetPassThroughType(), NVMePassThrough::Unknown);
    EXPECT_EQ(parser->GetCtrlPath(), nullptr);
    EXPECT_EQ(parser->GetNSPath(0), nullptr);
    EXPECT_THAT(Logged(), ContainsRegex("NVMeDevIndexDetail::GetNSPath \\d+ std::exception "));
}

TEST_F(NVMeLibrary, ARefusedDetailChangesNothingAndGetsNoTransport) {
    Owned<INVMeDevIndexDetail> parser;
    nvme->CreateDetailParser(Out(parser));
    ASSERT_TRUE(parser->Parse(R"({"DEV_TYPE":"NVMe","VER":1,"CTRL_PATH":"kept"})"));

    for (const char* detail : {"{", "[]", R"({"DEV_TYPE":"SATA","VER":1})", R"({"DEV_TYPE":"NVMe","VER":2})",
                               R"({"DEV_TYPE":"NVMe","VER":1,"NS_NOS":[1,2],"PD_PATHS":["a"]})",
                               R"({"DEV_TYPE":"NVMe","VER":1,"BDF_BUS":-1})"}) {
        SCOPED_TRACE(detail);
        EXPECT_FALSE(parser->Parse(detail));
        EXPECT_STREQ(parser->GetCtrlPath(), "kept");

        ListedDrive index(2, "path", detail, 0);
        INVMeXfer* native = nullptr;
        ISNTXfer* translating = nullptr;
        EXPECT_EQ(nvme->CreateXfer(&native, &index), 9);
        EXPECT_EQ(nvme->CreateSNTXfer(&translating, &index), 9);
        EXPECT_FALSE(native || translating);
    }
}

}  // namespace
}  // namespace ostrivan::test

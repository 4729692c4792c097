// The compatibility feature's request cycle and its JSON replies.
#include "sim/ata/sat_portable_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/portable/tcg_portable_drive.h"
#include "sim/system_info.h"
#include "tests/features/compatibility/compatibility_fixture.h"

namespace ostrivan::test {
namespace {

using testing::ContainsRegex, testing::IsEmpty;

// The same GUID serves twice below: as the ID that the feature must report, and as the key under
// which the arbiter is asked whether the feature is still busy.
constexpr char kGuid[] = "{5F7F0184-9B27-4241-9726-387F1C165AFB}";

// Turns each array of bytes into its text in angle brackets, so that expected values can be read.
Json::Value Decoded(Json::Value value) {
    // The first element decides for the whole array. An array that starts with an integer is taken
    // as one text, so [79, 75] becomes "<OK>", while an array of objects or of further byte arrays
    // goes on to the recursion.
    if (value.isArray() && value[0].isInt()) {
        std::string text;
        for (const Json::Value& byte : value) text += static_cast<char>(byte.asInt());
        return "<" + text + ">";
    }
    // Works from the inside out, so a list of texts such as IP_ADDR becomes a list of bracketed
    // strings. Numbers, strings and null have no members to loop over and come back unchanged,
    // which keeps a value that was sent as a plain string distinct from one that was sent as
    // bytes.
    for (Json::Value& member : value) member = Decoded(member);
    return value;
}

// Checks two things for most requests: the status that Send returns at once and the reply that
// arrives through the callback. The cases run from an accepted request through unknown and
// unreadable ones to a refusal by the arbiter.
TEST_F(Compatibility, AnswersAnUnknownOrUnreadableRequestWithAnError) {
    Start(L"Delvor.dll");
    EXPECT_STREQ(feature->GetFeatID(), kGuid);
    EXPECT_EQ(Send(R"({"SC_CMD_TYPE":4,"SC_FILE_PATH":[]})"), kSuccess);
    EXPECT_EQ(replies.NextText(), Reply(3));
    // The job must have been given back by the time the reply is out, or the arbiter would still
    // count the feature as busy.
    EXPECT_FALSE(service.Arbiter().IsBusy(kGuid));

    // A missing command and a number that stands for no command are treated alike: a failed status
    // and reply 0.
    for (const char* unknown : {"{}", R"({"SC_CMD_TYPE":9})"}) {
        EXPECT_EQ(Send(unknown), kFailure);
        EXPECT_EQ(replies.NextText(), Reply(0));
    }
    // Valid JSON is not enough: a negative number, a number in quotes and an array at the top all
    // end like plain text that does not parse.
    for (const char* unreadable : {R"({"SC_CMD_TYPE":-1})", R"({"SC_CMD_TYPE":"1"})", "[1]", "text"}) {
        EXPECT_EQ(Send(unreadable), kFailure);
        EXPECT_EQ(replies.NextText(), Reply(0)) << unreadable;
    }
    // Command 4 accepted the same empty path list above. With command 2 it fails, and the reply
    // carries 5 instead of the general 0, so a client can tell which operation went wrong.
    EXPECT_EQ(Send(R"({"SC_CMD_TYPE":2,"SC_FILE_PATH":[]})"), kFailure);
    EXPECT_EQ(replies.NextText(), Reply(5)) << "an export that cannot be read has failed";
    // The pattern leaves the number after the function name open, so the check does not depend on
    // its value.
    EXPECT_THAT(Logged(), ContainsRegex("SCC SCPresMsg::Parse \\d+ Unexpected JSON exception"));

    // Comes last because the arbiter keeps refusing from here on. The request is the one that
    // succeeded at the top, so the refusal alone turns its reply from 3 into 0.
    service.Arbiter().allowsCompletion = false;
    EXPECT_EQ(AskText(R"({"SC_CMD_TYPE":4})"), Reply(0));
    EXPECT_THAT(Logged(), ContainsRegex("Quenlo Delvor::RequestToCompleteJobToVintrel \\d+ Failed to get decision"));
}

// The two drives get the indices 0 and 1 in the order in which they are added, which the expected
// replies rely on.
TEST_F(Compatibility, ListsTheShownDisksInTheirOrderAndSkipsUnknownOnes) {
    computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "A", .serial = "S0"});
    computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "B", .serial = "S1"});
    Start(L"Delvor.dll");
    // Cleared after Start, so that the list holds just what the test puts in. An empty list must
    // come out as null, not as [].
    service.GetDIM()->ClearDiskIndexList();
    EXPECT_EQ(AskText(R"({"SC_CMD_TYPE":3})"), "{\"RESP_TYPE\":2,\"SIMPLE_DISK_LIST\":null}\n");

    // Index 7 has no drive. The reply must keep the pushed order, 1 before 0, and close the gap:
    // three indices give two entries.
    for (const uint32_t index : {1, 7, 0}) service.GetDIM()->PushDiskIndex(index);
    EXPECT_EQ(AskText(R"({"SC_CMD_TYPE":3})"),
              R"({"RESP_TYPE":2,"SIMPLE_DISK_LIST":[{"SIMPLE_DISK_IDX":1,"SIMPLE_DISK_MN":"B","SIMPLE_DISK_SN":"S1"},)"
              R"({"SIMPLE_DISK_IDX":0,"SIMPLE_DISK_MN":"A","SIMPLE_DISK_SN":"S0"}]})"
              "\n");
    // The full request goes through the same index list and skips 7 as well, but leaves a line in
    // the log about it.
    EXPECT_EQ(Ask(R"({"SC_CMD_TYPE":1})")["DISK_LIST"].size(), 2u);
    EXPECT_THAT(Logged(), ContainsRegex("Delvor::_ReqSystemInfo \\d+ Disk object not found"));
}

// The SATA drive is compared member by member. For the other four kinds only the members that
// depend on the interface, and the absent volumes, are checked.
TEST_F(Compatibility, DescribesEachKindOfDisk) {
    AddSataDrive();
    auto& usb = computer.Add<sim::UsbDrive>();
    auto& satPortable = computer.Add<sim::SatPortableDrive>();
    auto& tcgPortable = computer.Add<sim::TcgPortableDrive>();
    auto& nvme = computer.Add<sim::NvmeDrive>();
    // An empty description must reach the client as null. Without this line the CTRL_DESC check in
    // the loop would not cover that case for the NVMe drive.
    sim::PortOf(nvme).nvme.controllerDescription = "";
    Start(L"Delvor.dll");

    const Json::Value disks = Ask(R"({"SC_CMD_TYPE":1})")["DISK_LIST"];
    // Decoded is left out here on purpose of the comparison: the texts of volumes and partitions
    // must arrive as raw byte arrays. CAPACITY and MAX_LBA belong together: 976,773,168 sectors of
    // 512 bytes are 500,107,862,016 bytes. NVME_PROP is present for a SATA drive too, with zeros
    // and null.
    EXPECT_EQ(disks[0], Parsed(R"({"DISK_INFO": {
        "SN": "SA", "FW": "FA", "MN": "Model A", "ORVER": "", "MANU": "Model", "IS_SSD": true,
        "CAPACITY": 500107862016, "MAX_LBA": 976773168, "INTF_TYPE": 1, "PHY_DRV_NUM": 0,
        "IS_SECLOCKED": false, "IS_OSDISK": false, "IS_REMOVABLE": false, "IS_DYNAMIC": false,
        "VOL_INFO_LIST": [{"DRV_LETTER": [68], "VOL_NAME": [195, 169], "FILESYSTEM": [78, 84, 70, 83],
                           "TOTALSPACE": 1048576000, "FREESPACE": 524288000, "PART_NO": 1, "DRV_TYPE": 3}],
        "PART_INFO_LIST": [{"PART_NO": 1, "PART_STYLE": 1, "IS_BOOT_PART": false, "PART_SIZE": 1048576000,
                            "START_OFFT": 1048576, "PART_TYPE": [80, 114, 105, 109, 97, 114, 121, 32, 80, 97, 114, 116,
                                                                 105, 116, 105, 111, 110]}],
        "SATA_PROP": {"WWID": 4660, "MUL_SEC": 1, "CUR_SATA_MODE": 0, "MAX_SATA_MODE": 0, "ATA_STD": "ATA8-ACS",
                      "IS_AHCI": false},
        "NVME_PROP": {"CUR_LINKSPD": 0.0, "MAX_LINKSPD": 0.0, "CUR_LINKBW": 0.0, "MAX_LINKBW": 0.0, "CUR_BW": 0.0,
                      "MAX_BW": 0.0, "CTRL_DESC": null}}})"));

    // Each drive is paired with the INTF_TYPE it must report. The SAT portable drive shares the
    // value 1 with the internal SATA drive.
    const std::pair<sim::Drive*, int> others[] = {{&usb, 0}, {&satPortable, 1}, {&tcgPortable, 4}, {&nvme, 2}};
    for (const auto& [drive, interfaceType] : others) {
        SCOPED_TRACE(drive->model);
        // The position in DISK_LIST follows the service's own index, not the order of the array
        // above, so it is looked up for each drive.
        const Json::Value disk = disks[service.IndexOf(*drive)]["DISK_INFO"];
        EXPECT_EQ(disk["INTF_TYPE"], interfaceType);
        // ORVER must be empty for the types 0 and 1 and filled for 2 and 4.
        EXPECT_EQ(disk["ORVER"] != "", interfaceType >= 2);
        // INTF_TYPE 1 does not promise SATA details: the SAT portable drive has that type and
        // still gives a zero WWID and an empty ATA_STD.
        EXPECT_EQ(disk["SATA_PROP"]["WWID"], 0);
        EXPECT_EQ(disk["SATA_PROP"]["ATA_STD"], "");
        EXPECT_TRUE(disk["NVME_PROP"]["CTRL_DESC"].isNull());
        EXPECT_TRUE(disk["VOL_INFO_LIST"].isNull());
    }
}

TEST_F(Compatibility, DescribesTheComputer) {
    // The record is changed before Start, to bring gaps into lists that are otherwise filled.
    SysInfoRecord& record = sim::SystemInfoOf(computer).record;
    // The empty address in the middle must stay in its place as null, so that "b" remains the
    // third entry. A list with no entries at all, like the gateways and the SCSI controllers
    // below, becomes null itself.
    record.networkAdapters[0].ipAddresses = {"a", "", "b"};
    record.networkAdapters[0].gateways.clear();
    record.scsiControllers.clear();
    // Keeps a single cache, so CACHE must have exactly one entry.
    record.otherCaches.resize(1);
    Start(L"Delvor.dll");

    // Brackets mark the texts that travel as byte arrays; CON_NAME, BUS_TYPE of the sound device
    // and a few others are plain strings, and mixing the two up fails the test. The percentages
    // match the sizes beside them: 4096 of 16384 MB is 25, 6144 of 20480 MB is 30, and 410 of 4096
    // MB is 10 without its fraction. DISK_LIST is null because no drive was added.
    EXPECT_EQ(Decoded(Ask(R"({"SC_CMD_TYPE":1})")), Parsed(R"json({"RESP_TYPE": 1, "DISK_LIST": null, "SYSTEM_INFO": {
      "MOTHERBOARD_INFO": {"NAME": "<Tessaly TB-700>", "CHIPSET": "<Tessaly T7>", "SERIALNO": "<TB7-000123>"},
      "PROCESSOR_INFO": {"NAME": "<Tessaly Octa 3600>", "FREQUENCY": "<3.60 GHz>", "EXTERNAL_CLOCK": "<100 MHz>",
        "MAX_CLOCK": "<4800 MHz>", "CURRENT_CLOCK": "<3600 MHz>", "VOLTAGE": "<1.1 V>", "TYPE": "<Central Processor>",
        "STATUS": "<Enabled>", "UPDATE_SOCKET": "Socket T4", "SOCKET_DES": "<CPU0>", "DATA_WIDTH": 64,
        "NUM_OF_CORES": 8},
      "SYSTEM_MEMORY": {"PHY_TOTAL": "<16384 MB>", "PHY_FREE": "<12288 MB>", "PHY_USED": "<4096 MB>", "PHY_UTIL": 25,
        "VIR_TOTAL": "<20480 MB>", "VIR_FREE": "<14336 MB>", "VIR_USED": "<6144 MB>", "VIR_UTIL": 30,
        "SWAP_TOTAL": "<4096 MB>", "SWAP_FREE": "<2048 MB>", "SWAP_USED": "<2048 MB>", "SWAP_UTIL": 50,
        "PAGING": "<C:\\pagefile.sys>", "MAXSIZE": "<8192 MB>", "CURSIZE": "<4096 MB>", "INITSIZE": "<1024 MB>",
        "CUR_USAGE": "<410 MB>", "PEAK_USAGE": "<900 MB>", "UTILIZATION": 10, "IS_PAE_CPU": true, "IS_PAE_OS": false},
      "DESKTOP": {"RESOLUTION": "<1920 x 1080>", "COLOR_DEPTH": "<32 bits>", "COLOR_PLANES": "<1>",
        "FONT_RESOLUTION": "<96 dpi>", "VERT_REF_RATE": "<60 Hz>"},
      "OS_INFO": {"NAME": "<Windows 10 Pro>", "VERSION": "<10.0.19045>", "ARCH": "<64-bit>", "LOCALE": 1033,
        "LANG": "<en-US>", "SERIAL_NO": "<00000-11111-22222-AAAAA>", "SERV_PACK": "<None>", "OS_ROOT": "<C:\\Windows>",
        "IS_DEBUG": false, "KERNEL_TYPE": "<Multiprocessor Free>", "HAL_OS_VER": "10.0.19041.1"},
      "SOUND_DEVICE_INFO": {"NAME": "<High Definition Audio Device>", "MANU": "<Tessaly Computers>",
        "DEVICE_DESC": "<Onboard audio>", "DEVICE_TYPE": "<Media>", "BUS_TYPE": "HDAUDIO",
        "HW_ID": "<HDAUDIO\\FUNC_01&VEN_F0A4>"},
      "NETWORK_INFO": [{"NAME": "<Tessaly Gigabit Ethernet>", "TYPE": "<Ethernet 802.3>",
        "HW_ADDR": "<02:00:00:12:34:56>", "CON_NAME": "Ethernet", "CON_SPEED": "1 Gbps", "IP_MASK": ["<255.255.255.0>"],
        "GATEWAY": null, "DHCP": "<Enabled>", "DNS_VAL": ["<192.0.2.53>"], "MANU": "<Tessaly Computers>",
        "IP_ADDR": ["<a>", null, "<b>"]}],
      "DISP_INFO": [{"CHIPSET": "<Tessaly Graphics 70>", "RAM": "<1024 MB>", "DESC": "<Integrated graphics>",
        "CHIP_TYPE": "<TG70>", "DAC_TYPE": "<Internal>", "DRIVER": "<tg70.sys>", "DRIVER_VER": "<31.0.1.2>",
        "DRIVER_PROV": "<Tessaly Computers>", "INF_FILE": "<tg70.inf>", "HW_ID": "<PCI\\VEN_F0A5&DEV_0070>",
        "LOC_INFO": "<PCI bus 0, device 2, function 0>", "DEV_ID": "<VideoController1>"}],
      "USB_CONTROLLER": [{"NAME": "<USB xHCI Compliant Host Controller>", "HW_ID": "<PCI\\VEN_F0A6&DEV_0032>",
        "BUSTYPE": "<PCI>", "LOC_INFO": "<PCI bus 0, device 20, function 0>",
        "DRIVER_DESC": "<USB 3.2 host controller>", "DRIVER_DATE": "<2021-06-21>", "DRIVER_VER": "<10.0.19041.1>",
        "DRIVER_PROV": "<Windows>", "INF_FILE": "<usbxhci.inf>"}],
      "IDE_CONTROLLER": [{"NAME": "<Standard SATA AHCI Controller>", "DRV_NAME": "<storahci>",
        "MANU": "<(Standard storage controllers)>", "LOC": "<PCI bus 0, device 23, function 0>",
        "DRV_DESC": "<Standard SATA AHCI Controller driver>", "DRV_DATE": "<2021-06-21>", "DRV_VER": "<10.0.19041.1>",
        "DRV_PROV": "<Windows>", "INF_FILE": "<storahci.inf>", "PNP_ID": "<PCI\\VEN_F0A3&DEV_7C03\\3&11583659&0>",
        "HW_ID": "PCI\\VEN_F0A3&DEV_7C03", "IS_AHCI": 1, "SATA_MODE": 1}],
      "SCSI_CONTROLLER": null,
      "CD": [{"NAME": "<Tessaly DVD-RW 24>", "FW": "<1.02>", "MANU": "<(Standard CD-ROM drives)>",
        "DEVTYPE": "<DVD Writer>", "DESC": "<CD-ROM Drive>"}],
      "CACHE": [{"NAME": "<L2 Cache>", "TYPE": "<Unified>", "LOC": "<Internal>", "STATUS": "<Enabled>",
        "OPERMODE": "<Write Back>", "MAXSIZE": "<4096 KB>", "INSTSIZE": "<2048 KB>", "SUPP_RAM": "<Synchronous>",
        "CUR_RAM": "<Pipeline Burst>", "SOCK_DES": "<L2>"}],
      "COMPUTER": {"COMNAME": "<SIMULATED-PC>", "USERNAME": "<user>"},
      "DMI_INFO": {"BIOS_VENDOR": "<Tessaly Firmware>", "BIOS_VERSION": "<1.40>", "BIOS_SERIALNO": "<FW-000456>",
        "SYS_MANUFACTURER": "<Tessaly Computers>", "SYS_PRODUCT": "<Tessaly Tower>",
        "SYS_UUID": "<5EED0000-0000-4000-8000-000000000001>", "VERSION": "<Rev A>", "SYS_SERIALNO": "<TT-000789>",
        "SKUNUMBER": "<TT-700>", "SYSTYPE": "<x64-based PC>"},
      "MACHINE_TYPE": 1}})json"));
}

TEST_F(Compatibility, AnswersWithoutEitherManager) {
    AddSataDrive();
    Start(L"Delvor.dll");
    // Switched off only after Start and with a drive present, so the null lists come from the
    // absent managers and not from an empty computer.
    service.offersDiskInfo = service.offersSystemInfo = false;

    const Json::Value reply = Ask(R"({"SC_CMD_TYPE":1})");
    EXPECT_TRUE(reply["DISK_LIST"].isNull());
    // SYSTEM_INFO keeps its structure without its source: the COMPUTER object is there, and just
    // its values are null. A client can read the same paths as usual.
    EXPECT_EQ(reply["SYSTEM_INFO"]["COMPUTER"], Parsed(R"({"COMNAME":null,"USERNAME":null})"));
    EXPECT_EQ(Ask(R"({"SC_CMD_TYPE":3})"), Parsed(R"({"RESP_TYPE":2,"SIMPLE_DISK_LIST":null})"));
}

}  // namespace
}  // namespace ostrivan::test

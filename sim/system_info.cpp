/*
 * Fills the reports on the computer and on a drive's port with fixed, made-up values. Desktop
 * builds the whole record once for each SystemInfo, and DrivePort describes one drive's link and
 * controller. Both take their controllers from ControllerOn, so the computer's list and a drive's
 * port agree for the same bus.
 */
#include "sim/system_info.h"

namespace ostrivan::sim {
namespace {

constexpr char kDriverVersion[] = "10.0.19041.1";
constexpr char kDriverDate[] = "2021-06-21";
constexpr char kDriverProvider[] = "Windows";
constexpr char kBoardMaker[] = "Tessaly Computers";

// Buses other than NVMe and USB get the SATA controller, so a drive on an unlisted bus still has a
// complete answer.
DriveControllerInfo ControllerOn(STORAGE_BUS_TYPE bus) {
    switch (bus) {
        case BusTypeNvme: return {"Standard NVM Express Controller", kDriverVersion, "F0A1", "7C01", "00"};
        case BusTypeUsb: return {"USB Attached SCSI Mass Storage Device", kDriverVersion, "F0A2", "7C02", "01"};
        default: return {"Standard SATA AHCI Controller", kDriverVersion, "F0A3", "7C03", "10"};
    }
}

// Derives the linked fields from one another so that they cannot drift apart. For NVMe with
// "stornvme", the hardware id is PCI\VEN_F0A1&DEV_7C01, the PnP id is the same with the instance
// part added, and the INF file is stornvme.inf.
sysinfo::StorageController StorageController(STORAGE_BUS_TYPE bus, const std::string& driver) {
    const DriveControllerInfo controller = ControllerOn(bus);
    const std::string hardwareId = "PCI\\VEN_" + controller.vendorId + "&DEV_" + controller.deviceId;
    // Decides the location, the AHCI flag and the SATA mode together; another bus reports its mode
    // as unknown.
    const bool sata = bus == BusTypeSata;
    return {.name = controller.driverName,
            .driverName = driver,
            .manufacturer = "(Standard storage controllers)",
            .location = sata ? "PCI bus 0, device 23, function 0" : "PCI bus 2, device 0, function 0",
            .driverDescription = controller.driverName + " driver",
            .driverDate = kDriverDate,
            .driverVersion = kDriverVersion,
            .driverProvider = kDriverProvider,
            .infFile = driver + ".inf",
            .pnpId = hardwareId + "\\3&11583659&0",
            .hardwareId = hardwareId,
            .isAhci = sata,
            .sataMode = sata ? kSataModeAhci : kSataModeUnknown};
}

// Most records here are filled by position, in the order in which their members are declared. Two
// strings that change places still compile, so check that order before adding or moving a value.
SysInfoRecord Desktop() {
    SysInfoRecord pc;
    pc.motherboard = {"Tessaly TB-700", "Tessaly T7", "TB7-000123"};
    pc.processor = {"Tessaly Octa 3600", "3.60 GHz", "100 MHz",   "4800 MHz", "3600 MHz", "1.1 V",
                    "Central Processor", "Enabled",  "Socket T4", "CPU0",     64,         8};
    // The figures fit together, and a change to one needs the others: 12288 + 4096 MB make 16384
    // MB, of which 4096 MB is 25 percent. Likewise 14336 + 6144 MB make 20480 MB, of which 6144 MB
    // is 30 percent, and that total is the physical memory plus the 4096 MB of swap.
    pc.memory = {.physical = {"16384 MB", "12288 MB", "4096 MB", 25},
                 .virtualMemory = {"20480 MB", "14336 MB", "6144 MB", 30},
                 .swap = {"4096 MB", "2048 MB", "2048 MB", 50},
                 .paging = {"C:\\pagefile.sys", "8192 MB", "4096 MB", "1024 MB", "410 MB", "900 MB", 10},
                 .cpuSupportsPae = true,
                 .osSupportsPae = false};
    pc.desktop = {"1920 x 1080", "32 bits", "1", "96 dpi", "60 Hz"};
    pc.operatingSystem = {"Windows 10 Pro",
                          "10.0.19045",
                          "64-bit",
                          1033,
                          "en-US",
                          "00000-11111-22222-AAAAA",
                          "None",
                          "C:\\Windows",
                          false,
                          "Multiprocessor Free",
                          kDriverVersion};
    pc.soundDevice = {"High Definition Audio Device", kBoardMaker, "Onboard audio", "Media", "HDAUDIO",
                      "HDAUDIO\\FUNC_01&VEN_F0A4"};
    // The IP addresses are from a range reserved for documentation, so they name no real host. The
    // inner braces are lists with one entry each.
    pc.networkAdapters = {{"Tessaly Gigabit Ethernet",
                           "Ethernet 802.3",
                           "02:00:00:12:34:56",
                           "Ethernet",
                           "1 Gbps",
                           {"255.255.255.0"},
                           {"192.0.2.1"},
                           "Enabled",
                           {"192.0.2.53"},
                           kBoardMaker,
                           {"192.0.2.10"}}};
    pc.videoAdapters = {{"Tessaly Graphics 70", "1024 MB", "Integrated graphics", "TG70", "Internal", "tg70.sys",
                         "31.0.1.2", kBoardMaker, "tg70.inf", "PCI\\VEN_F0A5&DEV_0070",
                         "PCI bus 0, device 2, function 0", "VideoController1"}};
    pc.usbControllers = {{"USB xHCI Compliant Host Controller", "PCI\\VEN_F0A6&DEV_0032", "PCI",
                          "PCI bus 0, device 20, function 0", "USB 3.2 host controller", kDriverDate, kDriverVersion,
                          kDriverProvider, "usbxhci.inf"}};
    // The second argument is the driver's bare name, without an extension, because ".inf" is added
    // to it.
    pc.ideControllers = {StorageController(BusTypeSata, "storahci")};
    pc.scsiControllers = {StorageController(BusTypeNvme, "stornvme")};
    pc.opticalDrives = {{"Tessaly DVD-RW 24", "1.02", "(Standard CD-ROM drives)", "DVD Writer", "CD-ROM Drive"}};
    pc.caches = {{"L2 Cache", "Unified", "Internal", "Enabled", "Write Back", "4096 KB", "2048 KB", "Synchronous",
                  "Pipeline Burst", "L2"}};
    pc.computer = {"SIMULATED-PC", "user"};
    pc.dmi = {"Tessaly Firmware",
              "1.40",
              "FW-000456",
              kBoardMaker,
              "Tessaly Tower",
              "5EED0000-0000-4000-8000-000000000001",
              "Rev A",
              "TT-000789",
              "TT-700",
              "x64-based PC"};
    pc.machineType = 1;
    return pc;
}

}  // namespace

// Each object has a record of its own, so changing one computer's leaves the next one's as made.
SystemInfo::SystemInfo() : record(Desktop()) {}

DrivePort::DrivePort(Drive& drive)
    : nvme{.currentSpeed = 16,
           .currentWidth = 4,
           .maxSpeed = 16,
           .maxWidth = 4,
           .currentBandwidth = 7.877,
           .maxBandwidth = 7.877,
           .currentGeneration = 4,
           .maxGeneration = 4,
           .controllerDescription = ControllerOn(BusTypeNvme).driverName,
           .driverVersion = kDriverVersion,
           .driverProvider = kDriverProvider,
           .driverDate = kDriverDate},
      controller(ControllerOn(drive.bus)) {}

SystemInfo& SystemInfoOf(Computer& computer) {
    return computer.Component<SystemInfo>();
}

// Kept with the drive, not with the computer, so two drives can report different ports.
DrivePort& PortOf(Drive& drive) {
    return drive.Component<DrivePort>();
}

}  // namespace ostrivan::sim

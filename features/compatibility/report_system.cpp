// The report's sections about the computer.
#include "features/compatibility/report_text.h"

namespace ostrivan::compatibility {
namespace {

void Add(Section& section, const sysinfo::ComputerNames& names) {
    section.Indent(1).Title("Computer");
    section.Indent(2).Field("Computer Name", names.computerName).Field("User Name", names.userName).EmptyLines(1);
}

void Add(Section& section, const sysinfo::OperatingSystem& os) {
    section.Indent(1).Title("Operating System");
    section.Indent(2)
        .Field("Name", os.name)
        .Field("Version", os.version)
        .Field("Architecture", os.architecture)
        .Field("Locale", os.locale)
        .Field("Language", os.language)
        .Field("Serial Number", os.serialNumber)
        .Field("Service Pack", os.servicePack)
        .Field("OS Root", os.root)
        .Field("Is Debug", os.isDebug)
        .Field("Kernel Type", os.kernelType)
        .EmptyLines(2);
}

void Add(Section& section, const sysinfo::SoundDevice& device) {
    section.Indent(1).Title(device.name);
    section.Indent(2)
        .Field("Manufacturer", device.manufacturer)
        .Field("Device Description", device.description)
        .Field("Bus Type", device.busType)
        .Field("Hardware ID", device.hardwareId)
        .EmptyLines(2);
}

std::string Last(const std::vector<std::string>& addresses) {
    return addresses.empty() ? "N/A" : addresses.back();
}

void Add(Section& section, const sysinfo::NetworkAdapter& adapter) {
    section.Indent(2).Title(adapter.name);
    section.Indent(3)
        .Field("Type", adapter.type)
        .Field("Hardware Address", adapter.hardwareAddress)
        .Title("Network Adapter Addresses")
        .Field("IP Subnet Mask", Last(adapter.subnetMasks))
        .Field("Gateway", Last(adapter.gateways))
        .Field("IP", Last(adapter.ipAddresses))
        .Field("DNS List", Last(adapter.dnsServers))
        .Field("DHCP", adapter.dhcp)
        .Field("Manufacturer", adapter.manufacturer)
        .EmptyLines(2);
}

void Add(Section& section, const sysinfo::Dmi& dmi) {
    section.Indent(1).Title("DMI");
    section.Indent(2).Title("BIOS");
    section.Indent(3)
        .Field("Vendor", dmi.biosVendor)
        .Field("Version", dmi.biosVersion)
        .Field("Serial Number", dmi.biosSerialNumber);
    section.Indent(2).Title("SYSTEM");
    section.Indent(3)
        .Field("Manufacturer", dmi.systemManufacturer)
        .Field("Product", dmi.systemProduct)
        .Field("UUID", dmi.systemUuid)
        .Field("Version", dmi.systemVersion)
        .Field("Serial Number", dmi.systemSerialNumber)
        .Field("SKU Number", dmi.skuNumber)
        .Field("Type", dmi.systemType)
        .EmptyLines(2);
}

void Add(Section& section, const sysinfo::Motherboard& board) {
    section.Indent(1).Title("Motherboard");
    section.Indent(2)
        .Field("Name", board.name)
        .Field("Chipset", board.chipset)
        .Field("SerialNo", board.serialNumber)
        .EmptyLines(2);
}

void Add(Section& section, const sysinfo::Processor& processor) {
    section.Indent(2).Title("Processor");
    section.Indent(3)
        .Field("Name", processor.name)
        .Field("Frequency", processor.frequency)
        .Field("External Clock", processor.externalClock)
        .Field("Maximum Clock", processor.maxClock)
        .Field("Current Clock", processor.currentClock)
        .Field("Voltage", processor.voltage)
        .Field("Type", processor.type)
        .Field("Status", processor.status)
        .Field("Socket Designation", processor.socketDesignation)
        .Field("Number Of Cores", processor.coreCount)
        .Field("Data Width", processor.dataWidth)
        .EmptyLines(2);
}

void Add(Section& section, const sysinfo::Cache& cache) {
    section.Indent(3).Line(cache.name);
    section.Indent(4)
        .Field("Type", cache.type)
        .Field("Location", cache.location)
        .Field("Status", cache.status)
        .Field("Operational Mode", cache.operationalMode)
        .Field("Maximum Size", cache.maxSize)
        .Field("Installed Size", cache.installedSize)
        .Field("Supported SRAM", cache.supportedSram)
        .Field("Current SRAM", cache.currentSram)
        .Field("Socket Designation", cache.socketDesignation)
        .EmptyLines(2);
}

void AddMemoryUse(Section& section, const char* title, const sysinfo::MemoryUse& use) {
    section.Indent(3).Title(title);
    section.Indent(4)
        .Field("Total", use.total)
        .Field("Used", use.used)
        .Field("Free", use.free)
        .Field("Utilization", use.utilization);
}

void Add(Section& section, const sysinfo::Memory& memory) {
    section.Indent(2).Title("System Memory");
    AddMemoryUse(section, "Physical", memory.physical);
    AddMemoryUse(section, "Virtual", memory.virtualMemory);
    AddMemoryUse(section, "Swap", memory.swap);
    section.Indent(3).Title("Paging");
    section.Indent(4)
        .Field("File", memory.paging.path)
        .Field("Max Size", memory.paging.maxSize)
        .Field("Initial Size", memory.paging.initialSize)
        .Field("Current Size", memory.paging.currentSize)
        .Field("Current Usage", memory.paging.currentUsage)
        .Field("Peak Usage", memory.paging.peakUsage)
        .Field("Utilization", memory.paging.utilization);
    section.Indent(3).Title("Physical Address Extension");
    section.Indent(4)
        .Field("Supported by CPU", memory.cpuSupportsPae)
        .Field("Supported by OS", memory.osSupportsPae)
        .EmptyLines(2);
}

void Add(Section& section, const sysinfo::VideoAdapter& adapter) {
    section.Indent(3)
        .Line(adapter.name)
        .Field("Ram", adapter.ram)
        .Field("Description", adapter.description)
        .Field("Chip Type", adapter.chipType)
        .Field("DAC Type", adapter.dacType)
        .Field("Driver", adapter.driver)
        .Field("Driver Version", adapter.driverVersion)
        .Field("Driver Provider", adapter.driverProvider)
        .Field("INF File", adapter.infFile)
        .Field("Hardware ID", adapter.hardwareId)
        .Field("Location Information", adapter.location)
        .Field("Device ID", adapter.deviceId)
        .EmptyLines(2);
}

void Add(Section& section, const sysinfo::Desktop& desktop) {
    section.Indent(2).Title("Desktop");
    section.Indent(3)
        .Field("Resolution", desktop.resolution)
        .Field("Color Depth", desktop.colorDepth)
        .Field("Color Planes", desktop.colorPlanes)
        .Field("Font Resolution", desktop.fontResolution)
        .Field("Vertical Refresh Rate", desktop.verticalRefreshRate)
        .EmptyLines(2);
}

void Add(Section& section, const sysinfo::StorageController& controller) {
    section.Indent(3)
        .Title(controller.name)
        .Field("Manufacturer", controller.manufacturer)
        .Field("Location", controller.location)
        .Field("Driver Description", controller.driverDescription)
        .Field("Driver Version", controller.driverVersion)
        .Field("Driver Provider", controller.driverProvider)
        .Field("INF File", controller.infFile)
        .Field("PNP DeviceID", controller.pnpId)
        .EmptyLines(2);
}

void Add(Section& section, const sysinfo::OpticalDrive& drive) {
    section.Indent(3)
        .Line(drive.name)
        .Field("Firmware", drive.firmware)
        .Field("Manufacturer", drive.manufacturer)
        .Field("Device Type", drive.deviceType)
        .Field("Description", drive.description)
        .EmptyLines(2);
}

void Add(Section& section, const sysinfo::UsbController& controller) {
    section.Indent(3)
        .Title(controller.name)
        .Field("Hardware ID", controller.hardwareId)
        .Field("Bus Type", controller.busType)
        .Field("Location Info", controller.location)
        .Field("DriverDescription", controller.driverDescription)
        .Field("DriverVersion", controller.driverVersion)
        .Field("DriverProvider", controller.driverProvider)
        .Field("INFFile", controller.infFile);
    section.Indent(0).Line("          ").EmptyLines(1);
}

template <class Record>
std::wstring RecordSection(const Record& record) {
    Section section;
    Add(section, record);
    return section.Text();
}

template <class Record>
std::wstring ListSection(const wchar_t* heading, const std::vector<Record>& records) {
    Section section;
    section.Line(heading);
    for (const Record& record : records) Add(section, record);
    return section.Text();
}

}  // namespace

std::vector<std::wstring> SystemSections(const SysInfoRecord& system) {
    return {
        L"\r\n\r\nSystem Information:\r\n\r\n",
        RecordSection(system.computer),
        RecordSection(system.operatingSystem),
        RecordSection(system.soundDevice),
        ListSection(L"\tNetwork Adapters:", system.networkAdapters),
        RecordSection(system.dmi),
        RecordSection(system.motherboard),
        RecordSection(system.processor),
        ListSection(L"\t\tCache:", system.caches),
        RecordSection(system.memory),
        ListSection(L"\tDisplay:\r\n\t\tVideo Adapters:", system.videoAdapters),
        RecordSection(system.desktop),
        ListSection(L"\tStorage:\r\n\t\tIDE Controllers:", system.ideControllers),
        ListSection(L"\t\tSCSI Controllers:", system.scsiControllers),
        ListSection(L"\t\tOptical Drives:", system.opticalDrives),
        ListSection(L"\t\tUSB Controllers:", system.usbControllers),
    };
}

}  // namespace ostrivan::compatibility

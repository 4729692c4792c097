// The system's description as JSON. The user interface expects most texts as arrays of bytes, but a few as strings.
#include "features/compatibility/json_forms.h"
#include "features/compatibility/messages.h"

#define SITE_OF(record) LOG_SITE_AS("DelvorFeatMsg::SC_MSG_SYSTEM_INFO::" record "::MakeJson")

namespace ostrivan::compatibility {

using json::ByteText, json::kLogTag, json::List, json::Object;

namespace {

Json::Value Motherboard(const sysinfo::Motherboard& board) {
    return Object(SITE_OF("MOTHERBOARD_INFO"), [&](Json::Value& object) {
        object["NAME"] = ByteText(board.name);
        object["CHIPSET"] = ByteText(board.chipset);
        object["SERIALNO"] = ByteText(board.serialNumber);
    });
}

Json::Value Processor(const sysinfo::Processor& processor) {
    return Object(SITE_OF("PROCESSOR_INFO"), [&](Json::Value& object) {
        object["NAME"] = ByteText(processor.name);
        object["FREQUENCY"] = ByteText(processor.frequency);
        object["EXTERNAL_CLOCK"] = ByteText(processor.externalClock);
        object["MAX_CLOCK"] = ByteText(processor.maxClock);
        object["CURRENT_CLOCK"] = ByteText(processor.currentClock);
        object["VOLTAGE"] = ByteText(processor.voltage);
        object["TYPE"] = ByteText(processor.type);
        object["STATUS"] = ByteText(processor.status);
        object["UPDATE_SOCKET"] = processor.upgradeSocket;
        object["SOCKET_DES"] = ByteText(processor.socketDesignation);
        object["DATA_WIDTH"] = processor.dataWidth;
        object["NUM_OF_CORES"] = processor.coreCount;
    });
}

void AddMemoryUse(Json::Value& object, const std::string& prefix, const sysinfo::MemoryUse& use) {
    object[prefix + "_TOTAL"] = ByteText(use.total);
    object[prefix + "_FREE"] = ByteText(use.free);
    object[prefix + "_USED"] = ByteText(use.used);
    object[prefix + "_UTIL"] = use.utilization;
}

Json::Value Memory(const sysinfo::Memory& memory) {
    return Object(SITE_OF("SystemMemory"), [&](Json::Value& object) {
        AddMemoryUse(object, "PHY", memory.physical);
        AddMemoryUse(object, "VIR", memory.virtualMemory);
        AddMemoryUse(object, "SWAP", memory.swap);
        object["PAGING"] = ByteText(memory.paging.path);
        object["MAXSIZE"] = ByteText(memory.paging.maxSize);
        object["CURSIZE"] = ByteText(memory.paging.currentSize);
        object["INITSIZE"] = ByteText(memory.paging.initialSize);
        object["CUR_USAGE"] = ByteText(memory.paging.currentUsage);
        object["PEAK_USAGE"] = ByteText(memory.paging.peakUsage);
        object["UTILIZATION"] = memory.paging.utilization;
        object["IS_PAE_CPU"] = memory.cpuSupportsPae;
        object["IS_PAE_OS"] = memory.osSupportsPae;
    });
}

Json::Value Desktop(const sysinfo::Desktop& desktop) {
    return Object(SITE_OF("DESKTOP"), [&](Json::Value& object) {
        object["RESOLUTION"] = ByteText(desktop.resolution);
        object["COLOR_DEPTH"] = ByteText(desktop.colorDepth);
        object["COLOR_PLANES"] = ByteText(desktop.colorPlanes);
        object["FONT_RESOLUTION"] = ByteText(desktop.fontResolution);
        object["VERT_REF_RATE"] = ByteText(desktop.verticalRefreshRate);
    });
}

Json::Value OperatingSystem(const sysinfo::OperatingSystem& os) {
    return Object(SITE_OF("OS_INFO"), [&](Json::Value& object) {
        object["NAME"] = ByteText(os.name);
        object["VERSION"] = ByteText(os.version);
        object["ARCH"] = ByteText(os.architecture);
        object["LOCALE"] = static_cast<uint32_t>(os.locale);
        object["LANG"] = ByteText(os.language);
        object["SERIAL_NO"] = ByteText(os.serialNumber);
        object["SERV_PACK"] = ByteText(os.servicePack);
        object["OS_ROOT"] = ByteText(os.root);
        object["IS_DEBUG"] = os.isDebug;
        object["KERNEL_TYPE"] = ByteText(os.kernelType);
        object["HAL_OS_VER"] = os.halVersion;
    });
}

Json::Value SoundDevice(const sysinfo::SoundDevice& device) {
    return Object(SITE_OF("SOUND_DEVICE_INFO"), [&](Json::Value& object) {
        object["NAME"] = ByteText(device.name);
        object["MANU"] = ByteText(device.manufacturer);
        object["DEVICE_DESC"] = ByteText(device.description);
        object["DEVICE_TYPE"] = ByteText(device.deviceType);
        object["BUS_TYPE"] = device.busType;
        object["HW_ID"] = ByteText(device.hardwareId);
    });
}

Json::Value NetworkAdapter(const sysinfo::NetworkAdapter& adapter) {
    return Object(SITE_OF("NETWORK_INFO"), [&](Json::Value& object) {
        object["NAME"] = ByteText(adapter.name);
        object["TYPE"] = ByteText(adapter.type);
        object["HW_ADDR"] = ByteText(adapter.hardwareAddress);
        object["CON_NAME"] = adapter.connectionName;
        object["CON_SPEED"] = adapter.connectionSpeed;
        object["IP_MASK"] = List(adapter.subnetMasks, ByteText);
        object["GATEWAY"] = List(adapter.gateways, ByteText);
        object["DHCP"] = ByteText(adapter.dhcp);
        object["DNS_VAL"] = List(adapter.dnsServers, ByteText);
        object["MANU"] = ByteText(adapter.manufacturer);
        object["IP_ADDR"] = List(adapter.ipAddresses, ByteText);
    });
}

Json::Value VideoAdapter(const sysinfo::VideoAdapter& adapter) {
    return Object(SITE_OF("DISP_INFO"), [&](Json::Value& object) {
        object["CHIPSET"] = ByteText(adapter.name);
        object["RAM"] = ByteText(adapter.ram);
        object["DESC"] = ByteText(adapter.description);
        object["CHIP_TYPE"] = ByteText(adapter.chipType);
        object["DAC_TYPE"] = ByteText(adapter.dacType);
        object["DRIVER"] = ByteText(adapter.driver);
        object["DRIVER_VER"] = ByteText(adapter.driverVersion);
        object["DRIVER_PROV"] = ByteText(adapter.driverProvider);
        object["INF_FILE"] = ByteText(adapter.infFile);
        object["HW_ID"] = ByteText(adapter.hardwareId);
        object["LOC_INFO"] = ByteText(adapter.location);
        object["DEV_ID"] = ByteText(adapter.deviceId);
    });
}

Json::Value UsbController(const sysinfo::UsbController& controller) {
    return Object(SITE_OF("USB_CONTROLLER"), [&](Json::Value& object) {
        object["NAME"] = ByteText(controller.name);
        object["HW_ID"] = ByteText(controller.hardwareId);
        object["BUSTYPE"] = ByteText(controller.busType);
        object["LOC_INFO"] = ByteText(controller.location);
        object["DRIVER_DESC"] = ByteText(controller.driverDescription);
        object["DRIVER_DATE"] = ByteText(controller.driverDate);
        object["DRIVER_VER"] = ByteText(controller.driverVersion);
        object["DRIVER_PROV"] = ByteText(controller.driverProvider);
        object["INF_FILE"] = ByteText(controller.infFile);
    });
}

Json::Value StorageController(const sysinfo::StorageController& controller) {
    return Object(SITE_OF("IDE_CONTROLLER"), [&](Json::Value& object) {
        object["NAME"] = ByteText(controller.name);
        object["DRV_NAME"] = ByteText(controller.driverName);
        object["MANU"] = ByteText(controller.manufacturer);
        object["LOC"] = ByteText(controller.location);
        object["DRV_DESC"] = ByteText(controller.driverDescription);
        object["DRV_DATE"] = ByteText(controller.driverDate);
        object["DRV_VER"] = ByteText(controller.driverVersion);
        object["DRV_PROV"] = ByteText(controller.driverProvider);
        object["INF_FILE"] = ByteText(controller.infFile);
        object["PNP_ID"] = ByteText(controller.pnpId);
        object["HW_ID"] = controller.hardwareId;
        object["IS_AHCI"] = static_cast<uint32_t>(controller.isAhci);
        object["SATA_MODE"] = static_cast<uint32_t>(controller.sataMode);
    });
}

Json::Value OpticalDrive(const sysinfo::OpticalDrive& drive) {
    return Object(SITE_OF("CD"), [&](Json::Value& object) {
        object["NAME"] = ByteText(drive.name);
        object["FW"] = ByteText(drive.firmware);
        object["MANU"] = ByteText(drive.manufacturer);
        object["DEVTYPE"] = ByteText(drive.deviceType);
        object["DESC"] = ByteText(drive.description);
    });
}

Json::Value Cache(const sysinfo::Cache& cache) {
    return Object(SITE_OF("Cache"), [&](Json::Value& object) {
        object["NAME"] = ByteText(cache.name);
        object["TYPE"] = ByteText(cache.type);
        object["LOC"] = ByteText(cache.location);
        object["STATUS"] = ByteText(cache.status);
        object["OPERMODE"] = ByteText(cache.operationalMode);
        object["MAXSIZE"] = ByteText(cache.maxSize);
        object["INSTSIZE"] = ByteText(cache.installedSize);
        object["SUPP_RAM"] = ByteText(cache.supportedSram);
        object["CUR_RAM"] = ByteText(cache.currentSram);
        object["SOCK_DES"] = ByteText(cache.socketDesignation);
    });
}

Json::Value Computer(const sysinfo::ComputerNames& names) {
    return Object(SITE_OF("Computer"), [&](Json::Value& object) {
        object["COMNAME"] = ByteText(names.computerName);
        object["USERNAME"] = ByteText(names.userName);
    });
}

Json::Value Dmi(const sysinfo::Dmi& dmi) {
    return Object(SITE_OF("DMIInfo"), [&](Json::Value& object) {
        object["BIOS_VENDOR"] = ByteText(dmi.biosVendor);
        object["BIOS_VERSION"] = ByteText(dmi.biosVersion);
        object["BIOS_SERIALNO"] = ByteText(dmi.biosSerialNumber);
        object["SYS_MANUFACTURER"] = ByteText(dmi.systemManufacturer);
        object["SYS_PRODUCT"] = ByteText(dmi.systemProduct);
        object["SYS_UUID"] = ByteText(dmi.systemUuid);
        object["VERSION"] = ByteText(dmi.systemVersion);
        object["SYS_SERIALNO"] = ByteText(dmi.systemSerialNumber);
        object["SKUNUMBER"] = ByteText(dmi.skuNumber);
        object["SYSTYPE"] = ByteText(dmi.systemType);
    });
}

}  // namespace

Json::Value MakeJson(const SC_MSG_SYSTEM_INFO& system) {
    return Object(LOG_SITE_AS("DelvorFeatMsg::SC_MSG_SYSTEM_INFO::MakeJson"), [&](Json::Value& object) {
        object["MOTHERBOARD_INFO"] = Motherboard(system.motherboard);
        object["PROCESSOR_INFO"] = Processor(system.processor);
        object["SYSTEM_MEMORY"] = Memory(system.memory);
        object["DESKTOP"] = Desktop(system.desktop);
        object["OS_INFO"] = OperatingSystem(system.operatingSystem);
        object["SOUND_DEVICE_INFO"] = SoundDevice(system.soundDevice);
        object["NETWORK_INFO"] = List(system.networkAdapters, NetworkAdapter);
        object["DISP_INFO"] = List(system.videoAdapters, VideoAdapter);
        object["USB_CONTROLLER"] = List(system.usbControllers, UsbController);
        object["IDE_CONTROLLER"] = List(system.ideControllers, StorageController);
        object["SCSI_CONTROLLER"] = List(system.scsiControllers, StorageController);
        object["CD"] = List(system.opticalDrives, OpticalDrive);
        object["CACHE"] = List(system.caches, Cache);
        object["COMPUTER"] = Computer(system.computer);
        object["DMI_INFO"] = Dmi(system.dmi);
        object["MACHINE_TYPE"] = system.machineType;
    });
}

}  // namespace ostrivan::compatibility

// The description of the computer that the system-information manager gathers. Texts are UTF-8, worded for display.
// The record is shared in memory with an outside library, so its members must stay in this order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrivan {
namespace sysinfo {

struct Motherboard {
    std::string name;
    std::string chipset;
    std::string serialNumber;
};

struct Processor {
    std::string name;
    std::string frequency;
    std::string externalClock;
    std::string maxClock;
    std::string currentClock;
    std::string voltage;
    std::string type;
    std::string status;
    std::string upgradeSocket;
    std::string socketDesignation;
    int32_t dataWidth = 0;
    int32_t coreCount = 0;
};

// The utilization is in percent.
struct MemoryUse {
    std::string total;
    std::string free;
    std::string used;
    int32_t utilization = 0;
};

struct PagingFile {
    std::string path;
    std::string maxSize;
    std::string currentSize;
    std::string initialSize;
    std::string currentUsage;
    std::string peakUsage;
    int32_t utilization = 0;
};

struct Memory {
    MemoryUse physical;
    MemoryUse virtualMemory;
    MemoryUse swap;
    PagingFile paging;
    bool cpuSupportsPae = false;
    bool osSupportsPae = false;
};

struct Desktop {
    std::string resolution;
    std::string colorDepth;
    std::string colorPlanes;
    std::string fontResolution;
    std::string verticalRefreshRate;
};

struct OperatingSystem {
    std::string name;
    std::string version;
    std::string architecture;
    int32_t locale = 0;
    std::string language;
    std::string serialNumber;
    std::string servicePack;
    std::string root;
    bool isDebug = false;
    std::string kernelType;
    std::string halVersion;
};

struct SoundDevice {
    std::string name;
    std::string manufacturer;
    std::string description;
    std::string deviceType;
    std::string busType;
    std::string hardwareId;
};

struct NetworkAdapter {
    std::string name;
    std::string type;
    std::string hardwareAddress;
    std::string connectionName;
    std::string connectionSpeed;
    std::vector<std::string> subnetMasks;
    std::vector<std::string> gateways;
    std::string dhcp;
    std::vector<std::string> dnsServers;
    std::string manufacturer;
    std::vector<std::string> ipAddresses;
};

struct VideoAdapter {
    std::string name;
    std::string ram;
    std::string description;
    std::string chipType;
    std::string dacType;
    std::string driver;
    std::string driverVersion;
    std::string driverProvider;
    std::string infFile;
    std::string hardwareId;
    std::string location;
    std::string deviceId;
};

struct UsbController {
    std::string name;
    std::string hardwareId;
    std::string busType;
    std::string location;
    std::string driverDescription;
    std::string driverDate;
    std::string driverVersion;
    std::string driverProvider;
    std::string infFile;
};

struct StorageController {
    std::string name;
    std::string driverName;
    std::string manufacturer;
    std::string location;
    std::string driverDescription;
    std::string driverDate;
    std::string driverVersion;
    std::string driverProvider;
    std::string infFile;
    std::string pnpId;
    std::string hardwareId;
    int32_t isAhci = 0;
    int32_t sataMode = 0;
};

struct OpticalDrive {
    std::string name;
    std::string firmware;
    std::string manufacturer;
    std::string deviceType;
    std::string description;
};

struct Cache {
    std::string name;
    std::string type;
    std::string location;
    std::string status;
    std::string operationalMode;
    std::string maxSize;
    std::string installedSize;
    std::string supportedSram;
    std::string currentSram;
    std::string socketDesignation;
};

struct ComputerNames {
    std::string computerName;
    std::string userName;
};

struct Dmi {
    std::string biosVendor;
    std::string biosVersion;
    std::string biosSerialNumber;
    std::string systemManufacturer;
    std::string systemProduct;
    std::string systemUuid;
    std::string systemVersion;
    std::string systemSerialNumber;
    std::string skuNumber;
    std::string systemType;
};

}  // namespace sysinfo

struct SysInfoRecord {
    sysinfo::Motherboard motherboard;
    sysinfo::Processor processor;
    sysinfo::Memory memory;
    sysinfo::Desktop desktop;
    sysinfo::OperatingSystem operatingSystem;
    sysinfo::SoundDevice soundDevice;
    std::vector<sysinfo::NetworkAdapter> networkAdapters;
    std::vector<sysinfo::VideoAdapter> videoAdapters;
    std::vector<sysinfo::UsbController> usbControllers;
    std::vector<sysinfo::StorageController> ideControllers;
    std::vector<sysinfo::StorageController> scsiControllers;
    std::vector<sysinfo::Cache> otherCaches;  // we never read these
    std::vector<sysinfo::OpticalDrive> opticalDrives;
    std::vector<sysinfo::Cache> caches;
    sysinfo::ComputerNames computer;
    sysinfo::Dmi dmi;
    int32_t machineType = 0;  // the kind of PC: desktop, notebook, ...
};

}  // namespace ostrivan

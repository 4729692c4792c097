// The description of the computer that the system-information manager gathers. Texts are UTF-8, worded for display.
// The record is shared in memory with an outside library, so its members must stay in this order.
//
// It holds std::string and std::vector, as that library's boundary does: only a library built with this system's C++
// runtime (MinGW's g++ and its libstdc++, linked dynamically) reads it. The layout below is that runtime's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrivan {
namespace sysinfo {

// Declares a plain data record of one computer, passed in memory between separately built modules,
// and proves its layout at compile time. `SysInfoRecord` nests one group per subject by value and
// keeps repeated devices in vectors, whose elements lie on the heap outside the record. The groups
// contain no logic, so a reader sees just what the filler stored. Numbers and flags start at zero
// or false and texts start empty, so an unfilled member looks the same as a genuine zero or empty
// one. The assertions at the end stop the build when a size or a checked offset moves.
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
    // Padding follows this number where pointers have 8 bytes: three strings of 32 and these 4
    // make 100, rounded up to 104. With 4-byte pointers, 3 * 24 + 4 = 76 needs none.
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
    // The two flags take one byte each behind the nested groups. On 64 bits that is 3 * 104 + 200
    // + 2 = 514, padded to 520, which puts `desktop` at 424 + 520 = 944.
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
    // Stands between strings, so 4 bytes of padding follow it on 64 bits and none on 32. Moving it
    // next to `isDebug` would shift the strings between them.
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
    // The two numbers fill 8 bytes together, so this type has no padding at either width.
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
    // Must stay although unread: its 24 bytes (12 on 32 bits) hold `opticalDrives` and `caches` in
    // their places.
    std::vector<sysinfo::Cache> otherCaches;  // we never read these
    std::vector<sysinfo::OpticalDrive> opticalDrives;
    std::vector<sysinfo::Cache> caches;
    sysinfo::ComputerNames computer;
    sysinfo::Dmi dmi;
    int32_t machineType = 0;  // the kind of PC: desktop, notebook, ...
};

namespace sysinfo {
// The 64-bit figure, or the 32-bit one.
constexpr size_t ByWidth(size_t wide, size_t narrow) {
    // The pointer size picks the figure during compilation, so one set of assertions serves both
    // builds.
    return sizeof(void*) == 8 ? wide : narrow;
}
}  // namespace sysinfo

// Every figure below rests on these two sizes. A vector is three pointers whatever its element
// type, so `char` can stand for the others.
static_assert(sizeof(std::string) == sysinfo::ByWidth(32, 24) && sizeof(std::vector<char>) == sysinfo::ByWidth(24, 12));
// Three strings: 3 * 32 = 96, or 3 * 24 = 72. Offsets cannot reveal two members of equal size
// changing places within a group; such a swap compiles and mixes up the texts.
static_assert(offsetof(SysInfoRecord, processor) == sysinfo::ByWidth(96, 72));
static_assert(offsetof(SysInfoRecord, memory) == sysinfo::ByWidth(424, 320));
static_assert(offsetof(SysInfoRecord, desktop) == sysinfo::ByWidth(944, 700));
static_assert(offsetof(SysInfoRecord, operatingSystem) == sysinfo::ByWidth(1104, 820));
static_assert(offsetof(SysInfoRecord, soundDevice) == sysinfo::ByWidth(1408, 1044));
static_assert(offsetof(SysInfoRecord, networkAdapters) == sysinfo::ByWidth(1600, 1188));
static_assert(offsetof(SysInfoRecord, ideControllers) == sysinfo::ByWidth(1672, 1224));
static_assert(offsetof(SysInfoRecord, caches) == sysinfo::ByWidth(1768, 1272));
static_assert(offsetof(SysInfoRecord, computer) == sysinfo::ByWidth(1792, 1284));
static_assert(offsetof(SysInfoRecord, dmi) == sysinfo::ByWidth(1856, 1332));
static_assert(offsetof(SysInfoRecord, machineType) == sysinfo::ByWidth(2176, 1572));
// The 4 bytes at 2176 are padded to 2184 on 64 bits. Another `int32_t` at the end would fit into
// that padding unnoticed, while the 32-bit size would grow to 1580 and fail here.
static_assert(sizeof(SysInfoRecord) == sysinfo::ByWidth(2184, 1576));
// Element sizes are checked apart because a vector's own size does not depend on them, yet a
// reader steps through the elements by that distance: 11 * 32 + 8 = 360.
static_assert(sizeof(sysinfo::StorageController) == sysinfo::ByWidth(360, 272));
// Seven strings and four vectors: 7 * 32 + 4 * 24 = 320, or 7 * 24 + 4 * 12 = 216.
static_assert(sizeof(sysinfo::NetworkAdapter) == sysinfo::ByWidth(320, 216));

}  // namespace ostrivan

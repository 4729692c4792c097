#include "storage/core/ata/ata_scanner.h"

#include <windows.h>

#include <winioctl.h>

#include "common/guard.h"
#include "common/product_data.h"
#include "common/text.h"
#include "platform/device_tree.h"
#include "platform/devices.h"
#include "storage/commands/ata/identify_device.h"
#include "storage/commands/ata/scsi_inquiry.h"
#include "storage/core/ata/ata_detail.h"
#include "storage/core/ata/win_apt.h"
#include "storage/core/ata/win_spt.h"
#include "storage/core/shared/dev_index.h"
#include "storage/core/shared/disk_number.h"

namespace ostrivan {
namespace {

// Marks the disks that belong to the NVMe scanner.
constexpr wchar_t kNVMeDiskMark[] = L"scsi#disk&ven_nvme";

// BusTypeUnknown when the adapter cannot be asked.
STORAGE_BUS_TYPE QueryBusType(const std::string& path) {
    constexpr size_t kFirstSize = 1024;
    constexpr size_t kLargestSize = 512 * 1024;

    const platform::Device disk(AnsiToWide(path), platform::kQueryOnly);
    if (!disk) return BusTypeUnknown;

    const STORAGE_PROPERTY_QUERY query{.PropertyId = StorageAdapterProperty, .QueryType = PropertyStandardQuery};
    for (size_t size = kFirstSize; size <= kLargestSize; size *= 2) {
        Bytes answer(size);
        if (disk.Control(IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, answer.data(), answer.size())) {
            return static_cast<STORAGE_BUS_TYPE>(ByteView(answer).Read<STORAGE_ADAPTER_DESCRIPTOR>().BusType);
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    }
    return BusTypeUnknown;
}

}  // namespace

void AtaDevScanner::_ScanImp(IKivCScanResult* result) {
    Guard(
        LOG_SITE, [&] { EnumerateDisks(*result); }, kBracketed);
}

void AtaDevScanner::_ScanImpWithPath(IKivCScanResult* result, const char* path) {
    Guard(
        LOG_SITE, [&] { ScanOneDisk(*result, path); }, kBracketed);
}

void AtaDevScanner::EnumerateDisks(IKivCScanResult& result) {
    const auto disks = platform::DeviceTree().List(platform::InterfaceClass::kDisk);
    if (!disks) return;
    for (const platform::DeviceNode& disk : *disks) {
        for (const std::wstring& path : disk.interfacePaths) {
            if (!Contains(ToLower(path), kNVMeDiskMark)) ScanOneDisk(result, WideToAnsi(path));
        }
    }
}

void AtaDevScanner::ScanOneDisk(IKivCScanResult& result, const std::string& path) {
    const std::optional<uint32_t> number = ReadDiskNumber(AnsiToWide(path));
    const Decision decision = _DecideStartingWithAdapterBusType(path);
    if (decision.type == KivDevType::Unknown) return;

    const AtaDetailRecord record{decision.passThrough, number ? WideToAnsi(platform::PhysicalDrivePath(*number)) : ""};
    // Never 0 for want of a number: callers would act on the first disk in this one's name.
    DevIndex index(decision.type, path, WriteAtaDetail(record),
                   number ? static_cast<int32_t>(*number) : kNoPhyDriveNum);
    result.Add(&index);
}

AtaDevScanner::Decision AtaDevScanner::_DecideStartingWithAdapterBusType(const std::string& path) {
    switch (QueryBusType(path)) {
        case BusTypeAta:
        case BusTypeRAID:
        case BusTypeSata:
            if (_SendPassThrough(WinAPT(path))) return {KivDevType::Ata, AtaPassThrough::System};
            if (_SendPassThrough(WinSPT(path))) return {KivDevType::Ata, AtaPassThrough::Sat};
            [[fallthrough]];
        case BusTypeScsi:
        case BusTypeNvme:
            if (_ScsiInquiry(path)) return {KivDevType::Scsi};
            break;
        case BusTypeUsb:
            if (const auto identification = _ScsiInquiry(path)) return DecideBehindUsbBridge(path, *identification);
            break;
        default: return {};
    }
    LOG_ERROR(L"SCSI Inquiry failed, path: " << path);
    return {};
}

AtaDevScanner::Decision AtaDevScanner::DecideBehindUsbBridge(const std::string& path,
                                                             const Identification& identification) {
    // The probe is a vendor command, which could mean anything to another maker's bridge.
    const bool looksLikeOurs = ToLower(identification.vendor).starts_with(product::kMakerToken) &&
                               ToLower(identification.product).starts_with(product::kPortableInquiryToken);
    if (looksLikeOurs && ProbeVendorBridge(path)) return {KivDevType::Portable, AtaPassThrough::PortableBridge};
    return {KivDevType::Usb, _SendPassThrough(WinSPT(path)) ? AtaPassThrough::Sat : AtaPassThrough::None};
}

bool AtaDevScanner::_SendPassThrough(IAtaXfer&& transport) {
    constexpr size_t kIdentifySize = 512;
    try {
        Bytes identifyData(kIdentifySize);
        ATAIdentifyDeviceBuffer(transport).IdentifyDevice(identifyData);
        return true;
    } catch (const KivCommandsLExcept& error) {
        LOG_ERROR(L"KivCommands Exception [" << error.code << L"]");
    } catch (const std::exception&) {
        LogCurrentException(LOG_SITE, kBracketed);
    }
    return false;
}

std::optional<AtaDevScanner::Identification> AtaDevScanner::_ScsiInquiry(const std::string& path) {
    try {
        SCSIInquiryDevice inquiry(path);
        inquiry.Inquiry();
        return Identification{inquiry.vendorIdentification, inquiry.productIdentification};
    } catch (const KivCommandsLExcept& error) {
        LOG_ERROR(L"KivCommands Exception [" << error.code << L"]");
        return std::nullopt;
    }
}

}  // namespace ostrivan

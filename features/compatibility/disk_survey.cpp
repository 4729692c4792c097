/*
 * Turns the disk manager's objects into plain records that outlive them. SurveyDisks walks one
 * snapshot of the indexes, and for each disk Survey combines the common record with the one for
 * its bus. Two notions of interface run side by side: the real bus decides what is read and
 * logged, while the reported interface is what the user interface is told. Disk objects are held
 * in Owned only while they are being read.
 */
#include "features/compatibility/disk_survey.h"

#include "common/owned.h"

namespace ostrivan::compatibility {
namespace {

// Volumes and partitions are copied, since the disk object goes away after the survey of its disk.
// The interface type, version text and bus records keep their defaults here and are filled in by
// Survey.
SC_MSG_DISK_INFO Describe(const IDIComm& common) {
    return {.serialNumber = common.GetSerialNumber(),
            .firmwareVersion = common.GetFirmwareVersion(),
            .model = common.GetModelName(),
            .manufacturer = common.GetManufacturer(),
            .isSolidState = common.IsSolidState(),
            .capacity = common.GetCapacity(),
            .totalSectors = common.GetTotalSectors(),
            .physicalDriveNumber = static_cast<uint32_t>(common.GetPhysicalDriveNumber()),
            .isSystemDisk = common.IsSystemDisk(),
            .isRemovable = common.HasRemovableVolume(),
            .isDynamic = common.IsDynamicDisk(),
            .volumes = *common.GetVolumes(),
            .partitions = *common.GetPartitions()};
}

// A portable drive behind a SAT bridge counts as SATA; any other drive on USB as nothing in particular.
uint32_t ReportedInterface(int bus, bool portable) {
    switch (bus) {
        case kIntfTypeSata:
        case kIntfTypeNvme: return static_cast<uint32_t>(bus);
        case kIntfTypeUsb: return portable ? kIntfTypeSata : kIntfTypeNone;
        // A bus given as portable is reported as such only if the disk's common record agrees.
        case kIntfTypePortable: return portable ? kIntfTypePortable : kIntfTypeNone;
        default: return kIntfTypeNone;
    }
}

bool ReadSata(IDIM& manager, int index, SATA_PROP& properties) {
    const Owned<IDISata> sata(manager.GetNewDiskInfo_ExtSata(index));
    // The caller's properties stay at their defaults when there is no SATA record.
    if (!sata) return false;
    properties = {sata->GetWorldWideName(), sata->GetMultiSector(), sata->GetAtaStandard()};
    return true;
}

bool ReadNvme(IDIM& manager, int index, NVME_PROP& properties) {
    const Owned<IDINVMe> nvme(manager.GetNewDiskInfo_ExtNVMe(index));
    if (!nvme) return false;
    // A null description must not be assigned to a std::string, so the text stays empty; the
    // record still counts as found.
    if (const char* description = nvme->GetControllerDescription()) properties.controllerDescription = description;
    return true;
}

SurveyedDisk Survey(IDIM& manager, int index, const IDIComm& common) {
    SurveyedDisk disk{Describe(common), manager.GetIntfTypeOfDev(index)};
    const uint32_t reported = ReportedInterface(disk.bus, common.IsPortable());
    disk.info.interfaceType = reported;
    if (reported == kIntfTypeNvme || reported == kIntfTypePortable) disk.info.versionText = common.GetVendorText();

    // Goes by the real bus, not the reported one. A portable drive on USB is reported as SATA, yet
    // no SATA record is requested: it takes the last branch, gets hasDetails true and keeps
    // default SATA properties. Any other USB drive is reported as kIntfTypeNone and gets false.
    if (disk.bus == kIntfTypeSata) {
        disk.hasDetails = ReadSata(manager, index, disk.info.sata);
    } else if (disk.bus == kIntfTypeNvme) {
        disk.hasDetails = ReadNvme(manager, index, disk.info.nvme);
    } else {
        disk.hasDetails = reported != kIntfTypeNone;
    }
    return disk;
}

}  // namespace

std::vector<uint32_t> DiskIndexes(IDIM* manager) {
    return manager ? manager->GetDiskIndexList() : std::vector<uint32_t>();
}

std::vector<SurveyedDisk> SurveyDisks(IDIM* manager, const LogSite& site, const wchar_t* nvmeLogTag) {
    // Same line and function as `site`; only the tag differs.
    const LogSite nvmeSite{site.line, site.function, nvmeLogTag};
    std::vector<SurveyedDisk> disks;
    for (const uint32_t index : DiskIndexes(manager)) {
        const Owned<IDIComm> common(manager->GetNewDiskInfo_Common(index));
        if (!common) {
            LOG_AT(site, kLogError, L"Disk object not found.");
            continue;
        }
        // The reference is good only until the next emplace_back, which may move the elements, so
        // it must not be kept beyond this pass.
        const SurveyedDisk& disk = disks.emplace_back(Survey(*manager, index, *common));
        // A disk without details stays in the list. Only SATA and NVMe buses log the lack, because
        // for other buses it is an ordinary outcome and not a missing record.
        if (disk.hasDetails) continue;
        if (disk.bus == kIntfTypeSata) LOG_AT(site, kLogError, L"SATA disk object not found");
        if (disk.bus == kIntfTypeNvme) LOG_AT(nvmeSite, kLogError, L"NVMe disk object not found");
    }
    return disks;
}

}  // namespace ostrivan::compatibility

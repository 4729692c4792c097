// A disk's description as JSON. The constant members have no source, but the user interface expects their keys.
#include "common/text.h"
#include "features/compatibility/json_forms.h"
#include "features/compatibility/messages.h"

// The record must be a string literal, because adjacent literals are joined: "SATA_PROP" gives
// "DelvorFeatMsg::SC_MSG_DISK_INFO::SATA_PROP::MakeJson" as the name to log under.
#define SITE_OF(record) LOG_SITE_AS("DelvorFeatMsg::SC_MSG_DISK_INFO::" record "::MakeJson")

namespace ostrivan::compatibility {

using json::ByteText, json::kLogTag, json::List, json::Object;

namespace {

Json::Value Volume(const VOLUME_INFO& volume) {
    return Object(SITE_OF("VOLUME_INFO"), [&](Json::Value& object) {
        // Wide texts become UTF-8 first and then an array of byte values, so a drive letter C is
        // sent as [67] and a label "é" as [195, 169]. A volume without a label has null here, not
        // an empty array.
        object["DRV_LETTER"] = ByteText(WideToUtf8(volume.driveLetter));
        object["VOL_NAME"] = ByteText(WideToUtf8(volume.label));
        object["FILESYSTEM"] = ByteText(WideToUtf8(volume.fileSystem));
        object["TOTALSPACE"] = volume.totalBytes;
        object["FREESPACE"] = volume.freeBytes;
        object["PART_NO"] = static_cast<int32_t>(volume.partitionNumber);
        object["DRV_TYPE"] = volume.driveType;
    });
}

Json::Value Partition(const PARTITION_INFO& partition) {
    return Object(SITE_OF("PARTITION_INFO"), [&](Json::Value& object) {
        object["PART_NO"] = static_cast<int32_t>(partition.partitionNumber);
        object["PART_STYLE"] = static_cast<int32_t>(partition.partitionStyle);
        // Any nonzero indicator counts as bootable, not just one particular value.
        object["IS_BOOT_PART"] = partition.bootIndicator != 0;
        object["PART_TYPE"] = ByteText(WideToUtf8(partition.typeText));
        // Size and offset go out in bytes; the text report divides the same two values down to MB.
        object["PART_SIZE"] = partition.partitionLength;
        object["START_OFFT"] = partition.startingOffset;
    });
}

Json::Value Sata(const SATA_PROP& sata) {
    return Object(SITE_OF("SATA_PROP"), [&](Json::Value& object) {
        object["WWID"] = sata.worldWideName;
        object["MUL_SEC"] = sata.multiSector;
        object["CUR_SATA_MODE"] = 0;
        object["MAX_SATA_MODE"] = 0;
        object["ATA_STD"] = sata.ataStandard;
        object["IS_AHCI"] = false;
    });
}

Json::Value Nvme(const NVME_PROP& nvme) {
    return Object(SITE_OF("NVME_PROP"), [&](Json::Value& object) {
        for (const char* key : {"CUR_LINKSPD", "MAX_LINKSPD", "CUR_LINKBW", "MAX_LINKBW", "CUR_BW", "MAX_BW"}) {
            // Written as 0.0 so that the keys hold real numbers, not integers.
            object[key] = 0.0;
        }
        // Already a narrow string, so unlike the volume texts it needs no conversion before its
        // bytes are listed.
        object["CTRL_DESC"] = ByteText(nvme.controllerDescription);
    });
}

}  // namespace

// Members are written in order, and a JSON exception ends only the object being filled. Because
// each nested record is made by an Object call of its own, a failure inside Sata leaves a partial
// SATA_PROP while NVME_PROP and the rest of the disk are still written.
Json::Value MakeJson(const SC_MSG_DISK_INFO& disk) {
    return Object(LOG_SITE_AS("DelvorFeatMsg::SC_MSG_DISK_INFO::MakeJson"), [&](Json::Value& object) {
        // The disk's own texts are plain JSON strings; byte arrays are used only in the nested
        // volume, partition and NVMe records.
        object["SN"] = disk.serialNumber;
        object["FW"] = disk.firmwareVersion;
        object["MN"] = disk.model;
        object["ORVER"] = disk.versionText;
        object["MANU"] = disk.manufacturer;
        object["IS_SSD"] = disk.isSolidState;
        object["CAPACITY"] = disk.capacity;
        object["MAX_LBA"] = disk.totalSectors;
        object["INTF_TYPE"] = disk.interfaceType;
        object["PHY_DRV_NUM"] = disk.physicalDriveNumber;
        object["IS_SECLOCKED"] = false;
        object["IS_OSDISK"] = disk.isSystemDisk;
        object["IS_REMOVABLE"] = disk.isRemovable;
        object["IS_DYNAMIC"] = disk.isDynamic;
        object["VOL_INFO_LIST"] = List(disk.volumes, Volume);
        object["PART_INFO_LIST"] = List(disk.partitions, Partition);
        // Both bus records are written whatever the bus is. A SATA disk thus also carries an
        // NVME_PROP, with a null CTRL_DESC, and a reader has to go by INTF_TYPE to know which one
        // applies.
        object["SATA_PROP"] = Sata(disk.sata);
        object["NVME_PROP"] = Nvme(disk.nvme);
    });
}

}  // namespace ostrivan::compatibility

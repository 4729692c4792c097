// The report's texts about disks.
#include "common/sizes.h"
#include "features/compatibility/report_text.h"

namespace ostrivan::compatibility {
namespace {

// Joins the cells with tabs and ends the line. A null cell adds no text but keeps its tab, so
// later cells stay in their columns: "ID", null, "Raw" becomes ID, two tabs, Raw. With no columns,
// only the line break remains.
template <class GetText>
std::wstring TableLine(uint8_t columns, GetText getText) {
    std::wstring line;
    for (uint8_t column = 0; column < columns; ++column) {
        if (column > 0) line += L'\t';
        if (const char* text = getText(column)) line += AnsiToWide(text);
    }
    return line + L"\r\n";
}

// `bus` is the real bus, not disk.interfaceType. A portable USB drive reported as SATA therefore
// gets the general fields without the ATA ones, which would show only defaults.
void AddDetails(Section& section, const SC_MSG_DISK_INFO& disk, int bus) {
    section.Indent(2).Title(Format("PHYSICALDRIVE%d", static_cast<int32_t>(disk.physicalDriveNumber)));
    section.Indent(3)
        .Field("Model Name", disk.model)
        .Field("Manufacturer", disk.manufacturer)
        .Field("Serial Number", disk.serialNumber)
        .Field("Firmware Version", disk.firmwareVersion);
    if (bus == kIntfTypeNvme) section.Field("Controller", disk.nvme.controllerDescription);
    // The unit is 2^30 bytes although the label says GB, and the cast makes the result round
    // instead of truncate: 1,000,204,886,016 bytes are about 931.5 units and print as 932GB.
    section.Field("Size", Format("%.0fGB", static_cast<double>(disk.capacity) / kGiB));
    section.Field("Max LBA", disk.totalSectors);
    if (bus == kIntfTypeSata) {
        section.Field("ATA Standard", disk.sata.ataStandard)
            .Field("Word Wide Name", Format("%16llX", disk.sata.worldWideName))
            .Field("Multiple Sector", disk.sata.multiSector);
    }
    section.EmptyLines(1);
}

void AddPartition(Section& section, const PARTITION_INFO& partition) {
    section.Indent(3).Title(Format("Partition%d", static_cast<int32_t>(partition.partitionNumber)));
    section.Indent(4)
        .Field("Partition Type", partition.typeText)
        .Field("Start Offset (MB)", partition.startingOffset / kMiB)
        .Field("Partition Length (MB)", partition.partitionLength / kMiB)
        .EmptyLines(1);
}

double FreePercentage(const VOLUME_INFO& volume) {
    // A volume of unknown or zero size prints 0.00; dividing zero by zero would give a value that
    // is not a number.
    if (volume.totalBytes == 0) return 0;
    return static_cast<double>(volume.freeBytes) / static_cast<double>(volume.totalBytes) * 100;
}

void AddVolume(Section& section, const VOLUME_INFO& volume) {
    section.Indent(3).Line(L"Volume " + volume.driveLetter + L':');
    section.Indent(4)
        .Field("Volume Type", volume.label)
        .Field("File System", volume.fileSystem)
        .Field("Total Size (MB)", volume.totalBytes / kMiB)
        .Field("Used Space (MB)", (volume.totalBytes - volume.freeBytes) / kMiB)
        .Field("Free Space (MB)", volume.freeBytes / kMiB)
        .Field("Free Percentage", Format("%.2f", FreePercentage(volume)))
        .EmptyLines(1);
}

}  // namespace

// The model name, the column titles and then one line for each row. The model is converted from
// UTF-8, while the table's texts pass through the ANSI conversion in TableLine.
std::wstring SmartBlock(const IDIComm& disk, const ISICommon& table) {
    std::wstring block = L"Model Name \t\t " + Utf8ToWide(disk.GetModelName()) + L" \r\n";
    const uint8_t columns = table.GetColumnCount();
    block += TableLine(columns, [&](uint8_t column) { return table.GetColumnTitle(column); });
    for (uint8_t row = 0; row < table.GetRowCount(); ++row) {
        block += TableLine(columns, [&](uint8_t column) { return table.GetCell(row, column); });
    }
    return block;
}

std::wstring DiskSection(const std::vector<SurveyedDisk>& disks) {
    Section section;
    section.Indent(1).Title("Disk Drives");
    for (const SurveyedDisk& disk : disks) {
        // Only the detail block depends on hasDetails; partitions and volumes are listed for every
        // surveyed disk, a plain USB drive included.
        if (disk.hasDetails) AddDetails(section, disk.info, disk.bus);
        for (const PARTITION_INFO& partition : disk.info.partitions) AddPartition(section, partition);
        for (const VOLUME_INFO& volume : disk.info.volumes) AddVolume(section, volume);
    }
    return section.Text();
}

}  // namespace ostrivan::compatibility

#include "service/disk_info/manager/records.h"

namespace ostrivan {
namespace {

const char* NullIfEmpty(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

const wchar_t* DiskInfoCommon::GetVolumeName(unsigned index) const {
    return index < layout.volumes.size() ? layout.volumes[index].driveLetter.c_str() : nullptr;
}

void DiskInfoCommon::SetNote(int flag, const wchar_t* text) {
    noteFlag = static_cast<uint8_t>(flag);
    if (text) {
        noteText = text;
    }
}

void DiskInfoCommon::KeepCallerValues(const DiskInfoCommon& previous) {
    benchmarkProfile = previous.benchmarkProfile;
    tempThresholds = previous.tempThresholds;
    marked = previous.marked;
    noteFlag = previous.noteFlag;
    noteText = previous.noteText;
}

const char* DiskInfoNVMe::GetControllerDescription() const {
    return NullIfEmpty(link.controllerDescription);
}

const char* DiskInfoNVMe::GetSecondText() const {
    return NullIfEmpty(link.driverVersion);
}

const char* DiskInfoNVMe::GetThirdText() const {
    return NullIfEmpty(link.driverProvider);
}

const char* SmartInfoCommon::GetColumnTitle(uint8_t column) const {
    return column < columnTitles.size() ? columnTitles[column].c_str() : "";
}

const char* SmartInfoCommon::GetCell(uint8_t row, uint8_t column) const {
    const size_t position = size_t{row} * columnCount + column;
    return position < cells.size() ? cells[position].c_str() : nullptr;
}

}  // namespace ostrivan

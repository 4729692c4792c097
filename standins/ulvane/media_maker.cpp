// Stands in for the maker of secure-erase media. Its USB drives are the simulated computer's removable volumes on a
// USB bus, named "E:". Writing a medium puts one small file on the volume: "erase-uefi.img" or "erase-bios.img".
#include <algorithm>

#include "common/files.h"
#include "common/text.h"
#include "interfaces/outside/erase_media.h"
#include "interfaces/result.h"
#include "sim/volumes.h"

namespace ostrivan::standins {
namespace {

// What a scan found, with its own copies of the texts, so that it does not depend on the volume
// staying present.
struct UsbVolume {
    std::wstring drive;
    std::wstring label;
    int physicalNumber;
    std::wstring folder;
};

std::vector<UsbVolume> FindUsbVolumes() {
    std::vector<UsbVolume> found;
    for (const sim::Volume* volume : sim::VolumesOf(sim::Computer::Current()).Present()) {
        // Only a volume on exactly one drive has a single physical number to report. The test of
        // the size also makes front() below valid.
        if (!volume->letter || volume->driveType != DRIVE_REMOVABLE || volume->extents.size() != 1) continue;
        const sim::Drive& drive = *volume->extents.front().drive;
        if (drive.bus != BusTypeUsb) continue;
        found.push_back({{volume->letter, L':'}, volume->label, static_cast<int>(drive.number), volume->Folder()});
    }
    return found;
}

class MediaMaker final : public Implements<IUlvane> {
public:
    void Release() override { delete this; }
    void SetProgressCallback(ProgressCallback callback) override { report_ = callback; }

    int ScanUSBDevices() override {
        // Replaces the former list, so indexes and text pointers from before this scan no longer
        // hold.
        volumes_ = FindUsbVolumes();
        return kSuccess;
    }
    uint8_t GetUSBCount() override { return static_cast<uint8_t>(volumes_.size()); }
    // The text belongs to the list of the last scan. An index past its end, as any is before the
    // first scan, throws std::out_of_range.
    const wchar_t* GetUSBDrive(unsigned index) override { return volumes_.at(index).drive.c_str(); }
    const wchar_t* GetUSBVolume(unsigned index) override { return volumes_.at(index).label.c_str(); }
    int GetUSBPhysicalNumber(unsigned index) override { return volumes_.at(index).physicalNumber; }

    int MakeBootableUSB(const wchar_t* drive, bool uefi) override {
        // Looks at the volumes afresh instead of using the last scan, so a drive that has gone
        // since is refused, and no scan is needed first.
        const std::vector<UsbVolume> present = FindUsbVolumes();
        // The whole name has to match: "e:" finds the volume "E:", but "E:\" finds none.
        const auto volume = std::ranges::find(present, ToUpper(drive), &UsbVolume::drive);
        if (volume == present.end()) return kUsbDriveUnusable;

        // Progress starts only once the drive is found, and 100 follows only a finished write: a
        // failed one stops at 50.
        report_(0);
        report_(50);
        const std::wstring image = volume->folder + (uefi ? L"\\erase-uefi.img" : L"\\erase-bios.img");
        if (!ReplaceFileContent(image, std::string_view("Not a real boot image.\n"))) return kFailure;
        report_(100);
        return kSuccess;
    }

private:
    // Does nothing until a callback is set, so that MakeBootableUSB can report without a check.
    ProgressCallback report_ = [](uint8_t) {};
    std::vector<UsbVolume> volumes_;
};

}  // namespace
}  // namespace ostrivan::standins

ostrivan::IUlvane* ostrivan::CreateNew_SecureErase() {
    return new standins::MediaMaker;
}

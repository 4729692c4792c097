#include "sim/computer.h"

#include <stdexcept>

#include "common/text.h"
#include "sim/description.h"

namespace ostrivan::sim {
namespace {

std::atomic<Computer*> current;
std::atomic<bool> describing;
std::recursive_mutex defaultMutex;

}  // namespace

Computer::Computer() : previous_(current.exchange(this)) {}

Computer::~Computer() {
    components_.Clear();
    while (!devices_.empty()) devices_.pop_back();
    current = previous_;
}

Computer& Computer::Current() {
    if (Computer* computer = current; computer && !describing) return *computer;

    // Other threads wait here until the default computer is complete. It is never destroyed, because libraries use the
    // platform until the process ends.
    const std::lock_guard lock(defaultMutex);
    if (!current) {
        describing = true;
        BuildFromEnvironment(*new Computer);
        describing = false;
    }
    return *current;
}

std::vector<Drive*> Computer::Drives() const {
    std::vector<Drive*> drives;
    for (Device* device : Devices()) {
        if (auto* drive = dynamic_cast<Drive*>(device)) drives.push_back(drive);
    }
    return drives;
}

Device* Computer::FindDevice(const std::wstring& path) const {
    const std::wstring lowerPath = ToLower(path);
    const std::shared_lock lock(mutex_);
    for (const auto& device : devices_) {
        if (device->AnswersTo(lowerPath) && device->IsPresent()) return device.get();
    }
    return nullptr;
}

Drive* Computer::FindDrive(uint32_t number) const {
    for (Drive* drive : Drives()) {
        if (drive->IsPresent() && drive->number == number) return drive;
    }
    return nullptr;
}

uint32_t Computer::TakeDriveNumber(std::optional<uint32_t> wanted) {
    // A wanted number may have been an unplugged drive's, as on Windows.
    if (wanted && FindDrive(*wanted)) throw std::invalid_argument("two drives with one number");
    const std::lock_guard lock(mutex_);
    uint32_t number = wanted.value_or(0);
    while (!driveNumbers_.insert(number).second && !wanted) ++number;
    return number;
}

void Computer::SetRecording(bool recording) {
    {
        const std::lock_guard lock(mutex_);
        recording_ = recording;
    }
    // Outside the list's lock, which a device's handlers may take while they hold the device's own.
    for (Device* device : Devices()) device->SetRecording(recording);
}

Device& Computer::Adopt(std::unique_ptr<Device> device) {
    const std::lock_guard lock(mutex_);
    device->SetRecording(recording_);
    return *devices_.emplace_back(std::move(device));
}

std::vector<Device*> Computer::Devices() const {
    const std::shared_lock lock(mutex_);
    std::vector<Device*> devices;
    for (const auto& device : devices_) devices.push_back(device.get());
    return devices;
}

}  // namespace ostrivan::sim

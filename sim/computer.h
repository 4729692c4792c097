// The simulated computer. While one exists, it is what the platform layer of the whole process talks to:
//
//     sim::Computer computer;
//     auto& drive = computer.Add<sim::SataDrive>(sim::DriveSetup{.capacity = 1 << 30});
//
// A process that makes none gets the one that its environment describes (sim/description.h), or an empty one.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "common/slim_lock.h"
#include "sim/clock.h"
#include "sim/components.h"
#include "sim/drive.h"

namespace ostrivan::sim {

class Computer {
public:
    Computer();
    Computer(const Computer&) = delete;
    ~Computer();

    static Computer& Current();

    TestClock clock;

    // Makes a drive or another device from (*this, arguments...). It lives as long as the computer.
    template <class Kind, class... Arguments>
    Kind& Add(Arguments&&... arguments) {
        return static_cast<Kind&>(Adopt(std::make_unique<Kind>(*this, std::forward<Arguments>(arguments)...)));
    }

    // In the order of adding, unplugged ones included.
    std::vector<Drive*> Drives() const;
    // Only what is plugged in; null for anything else.
    Device* FindDevice(const std::wstring& path) const;
    Drive* FindDrive(uint32_t number) const;

    // Device handles, tokens and the like that the product holds. A test fails when it ends with any.
    int OpenHandles() const { return openHandles_; }
    void HandleOpened() { ++openHandles_; }
    void HandleClosed() { --openHandles_; }

    // The computer's other sides, each in a header of its own: `computer.Component<sim::Sessions>()`.
    template <class State>
    State& Component() {
        return components_.Get<State>(*this);
    }

    // Whether its devices keep the record of what they received, those added later too. Off where nothing reads the
    // record, which would otherwise grow with every command for as long as the computer lives.
    void SetRecording(bool recording);

    uint32_t TakeDriveNumber(std::optional<uint32_t> wanted = {});
    uint32_t TakeDeviceInstance() { return ++lastInstance_; }

private:
    Device& Adopt(std::unique_ptr<Device> device);
    std::vector<Device*> Devices() const;

    Computer* previous_;
    // Every open of a device reads the list, on as many threads as the product runs; only adding writes to it.
    mutable SlimLock mutex_;
    std::vector<std::unique_ptr<Device>> devices_;
    bool recording_ = true;
    std::set<uint32_t> driveNumbers_;
    std::atomic<uint32_t> lastInstance_ = 0;
    std::atomic<int> openHandles_ = 0;
    Components components_;
};

}  // namespace ostrivan::sim

// Anything on the simulated computer that can be opened by a path: a drive, a volume, a control device.
//
// The device serves one request at a time, records it and applies the injected faults; handlers do the rest.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "sim/command.h"
#include "sim/components.h"

namespace ostrivan::sim {

// Thrown by a handler to fail the request with a Windows error. Reading or writing outside a request's buffers
// (std::out_of_range) fails it with ERROR_INVALID_PARAMETER.
struct RequestFailed {
    DWORD error;
};

// One DeviceIoControl. As with a buffered request, `input` is a copy, so a handler may write `output` at any time.
struct ControlRequest {
    std::wstring path;  // as the handle was opened, in lower case
    DWORD access;
    DWORD code;
    ByteView input;
    std::span<uint8_t> output;
    DWORD returned = 0;

    // Fails the request with ERROR_INSUFFICIENT_BUFFER when the answer does not fit.
    void Answer(ByteView answer);

    template <class Record>
    void AnswerRecord(const Record& record) {
        Answer(ByteView::Of(&record, sizeof record));
    }
};

class Device {
public:
    // False leaves the request to the handlers that were added before.
    using ControlHandler = std::function<bool(ControlRequest&)>;

    virtual ~Device() = default;

    // `path` is in lower case.
    virtual bool AnswersTo(const std::wstring& path) const = 0;

    // A code that no handler takes fails with ERROR_INVALID_FUNCTION.
    void OnControl(DWORD code, ControlHandler handler);

    // A protocol's decoder calls this for each command before it acts, with the host's buffer for the command's data
    // if there is one. False means that the device is to refuse the command in that protocol's way.
    [[nodiscard]] bool Receive(Command command, std::span<uint8_t> dataIn = {});

    // The record.
    std::vector<Command> Received(Opcode opcode) const;
    std::vector<Command> Received(Protocol protocol) const;
    int RequestCount() const;
    int OpeningCount() const { return openingCount_; }  // attempts, ever
    void ForgetReceived();
    void SetRecording(bool recording);  // off for long runs and benchmarks
    bool IsRecording() const;

    // Faults.
    void Inject(Fault fault);
    void ClearFaults();
    int FaultsFired() const;
    void FailOpening(DWORD error, int nth = 1, int times = kForever);
    // In real time, whatever the test clock does. A rate of 0 means no limit.
    void SetSpeed(std::chrono::microseconds perRequest, uint64_t bytesPerSecond = 0);
    // Called before each command, with the device locked: the place to change the world at an exact moment.
    void Observe(std::function<void(const Command&)> observer);

    // Handles that were open when the device went stay dead when it is back.
    void Unplug();
    void Plug();  // after a power cycle
    virtual bool IsPresent() const { return present_; }

    // Volatile state is lost; each layer registers what that means for it.
    void PowerCycle();
    void OnPowerCycle(std::function<void()> action);

    // Hold this to touch a device's state while other threads use the device.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

    template <class State>
    State& Component() {
        return components_.Get<State>(*this);
    }

    // The simulated platform's side. Each gives ERROR_SUCCESS or the request's error.
    DWORD Open();
    DWORD Control(ControlRequest& request);
    DWORD Read(uint64_t offset, std::span<uint8_t> buffer);
    DWORD Flush();
    int PlugCount() const { return plugCount_; }

protected:
    virtual void ReadBytes(uint64_t offset, std::span<uint8_t> buffer);

    Components components_;

private:
    // What the faults have decided about the request being served.
    struct Request {
        bool reject = false;
        std::optional<DWORD> lostWith;
        std::optional<Fault> garbage;
        std::span<uint8_t> answer;
        size_t bytesMoved = 0;
    };

    DWORD Serve(Command command, std::span<uint8_t> answer, const std::function<void()>& act);
    void Admit(Command command, std::span<uint8_t> answer, bool outermost);
    void Fire(const Fault& fault);
    void Delay(std::chrono::steady_clock::time_point start) const;

    mutable std::recursive_mutex mutex_;
    std::map<DWORD, std::vector<ControlHandler>> handlers_;
    std::vector<std::function<void()>> powerCycleActions_;
    std::function<void(const Command&)> observer_;

    std::vector<Command> record_;
    bool recording_ = true;
    int requestCount_ = 0;
    std::atomic<int> openingCount_ = 0;

    std::vector<Fault> faults_;
    std::optional<Fault> openFault_;
    int faultsFired_ = 0;
    Request request_;

    std::chrono::microseconds latency_{0};
    uint64_t bytesPerSecond_ = 0;
    std::atomic<bool> present_ = true;
    std::atomic<int> plugCount_ = 0;
};

}  // namespace ostrivan::sim

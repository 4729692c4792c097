#include "sim/device.h"

#include <ntddscsi.h>
#include <winioctl.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <utility>

namespace ostrivan::sim {
namespace {

// The output of these is the driver's request structure, which a drive cannot spoil.
bool IsPassThrough(DWORD code) {
    return code == IOCTL_SCSI_PASS_THROUGH_DIRECT || code == IOCTL_ATA_PASS_THROUGH_DIRECT ||
           code == IOCTL_SCSI_MINIPORT;
}

// Counts one matching command against the fault; true when the fault strikes it.
bool Strikes(Fault& fault) {
    if (fault.nth > 1) {
        --fault.nth;
        return false;
    }
    if (fault.times == 0) return false;
    --fault.times;
    return true;
}

void Spoil(std::span<uint8_t> answer, const Fault& fault) {
    std::mt19937 random(fault.seed);
    for (uint8_t& byte : answer) {
        if (fault.spoilsOneIn <= 1 || random() % fault.spoilsOneIn == 0) byte = static_cast<uint8_t>(random());
    }
}

template <class Predicate>
std::vector<Command> Select(const std::vector<Command>& record, Predicate predicate) {
    std::vector<Command> selected;
    std::ranges::copy_if(record, std::back_inserter(selected), predicate, &Command::opcode);
    return selected;
}

}  // namespace

void ControlRequest::Answer(ByteView answer) {
    if (answer.size() > output.size()) throw RequestFailed{ERROR_INSUFFICIENT_BUFFER};
    ByteWriter(output).Copy(0, answer);
    returned = static_cast<DWORD>(answer.size());
}

void Device::OnControl(DWORD code, ControlHandler handler) {
    const auto lock = Lock();
    handlers_[code].insert(handlers_[code].begin(), std::move(handler));
}

bool Device::Receive(Command command, std::span<uint8_t> dataIn) {
    const auto lock = Lock();
    request_.bytesMoved = std::max<size_t>(request_.bytesMoved, command.transferLength);
    Admit(std::move(command), dataIn, /*outermost=*/false);
    return !std::exchange(request_.reject, false);
}

std::vector<Command> Device::Received(Opcode opcode) const {
    const auto lock = Lock();
    return Select(record_, [&](Opcode received) { return received == opcode; });
}

std::vector<Command> Device::Received(Protocol protocol) const {
    const auto lock = Lock();
    return Select(record_, [&](Opcode received) { return received.protocol == protocol; });
}

int Device::RequestCount() const {
    const auto lock = Lock();
    return requestCount_;
}

void Device::ForgetReceived() {
    const auto lock = Lock();
    record_.clear();
    requestCount_ = 0;
}

void Device::SetRecording(bool recording) {
    const auto lock = Lock();
    recording_ = recording;
}

bool Device::IsRecording() const {
    const auto lock = Lock();
    return recording_;
}

void Device::Inject(Fault fault) {
    const auto lock = Lock();
    faults_.push_back(fault);
}

void Device::ClearFaults() {
    const auto lock = Lock();
    faults_.clear();
    openFault_.reset();
    faultsFired_ = 0;
}

int Device::FaultsFired() const {
    const auto lock = Lock();
    return faultsFired_;
}

void Device::FailOpening(DWORD error, int nth, int times) {
    const auto lock = Lock();
    openFault_ = Fault{.nth = nth, .times = times, .error = error};
}

void Device::SetSpeed(std::chrono::microseconds perRequest, uint64_t bytesPerSecond) {
    const auto lock = Lock();
    latency_ = perRequest;
    bytesPerSecond_ = bytesPerSecond;
}

void Device::Observe(std::function<void(const Command&)> observer) {
    const auto lock = Lock();
    observer_ = std::move(observer);
}

void Device::Unplug() {
    present_ = false;
}

void Device::Plug() {
    const auto lock = Lock();
    PowerCycle();
    ++plugCount_;
    present_ = true;
}

void Device::PowerCycle() {
    const auto lock = Lock();
    for (const auto& action : powerCycleActions_) action();
}

void Device::OnPowerCycle(std::function<void()> action) {
    const auto lock = Lock();
    powerCycleActions_.push_back(std::move(action));
}

DWORD Device::Open() {
    const auto lock = Lock();
    ++openingCount_;
    if (!openFault_ || !Strikes(*openFault_)) return ERROR_SUCCESS;
    ++faultsFired_;
    return openFault_->error;
}

DWORD Device::Control(ControlRequest& request) {
    Command command{.opcode = {Protocol::kControl, request.code},
                    .block = request.input.ToBytes(),
                    .transferLength = static_cast<uint32_t>(request.output.size())};
    return Serve(std::move(command), IsPassThrough(request.code) ? std::span<uint8_t>() : request.output, [&] {
        const auto takes = [&](const ControlHandler& handler) { return handler(request); };
        if (std::ranges::none_of(handlers_[request.code], takes)) throw RequestFailed{ERROR_INVALID_FUNCTION};
    });
}

DWORD Device::Read(uint64_t offset, std::span<uint8_t> buffer) {
    return Serve({.opcode = {Protocol::kRead}, .transferLength = static_cast<uint32_t>(buffer.size())}, buffer, [&] {
        request_.bytesMoved = buffer.size();
        ReadBytes(offset, buffer);
    });
}

DWORD Device::Flush() {
    return Serve({.opcode = {Protocol::kFlush}}, {}, [] {});
}

void Device::ReadBytes(uint64_t, std::span<uint8_t>) {
    throw RequestFailed{ERROR_INVALID_FUNCTION};
}

DWORD Device::Serve(Command command, std::span<uint8_t> answer, const std::function<void()>& act) {
    const auto lock = Lock();
    const auto start = std::chrono::steady_clock::now();
    request_ = {};
    ++requestCount_;

    DWORD error = ERROR_SUCCESS;
    try {
        const bool carriesCommand = command.opcode.protocol == Protocol::kControl && IsPassThrough(command.opcode.code);
        Admit(std::move(command), answer, /*outermost=*/true);
        // Without a command inside, the only way to refuse is to fail.
        if (request_.reject && !carriesCommand) throw RequestFailed{ERROR_IO_DEVICE};
        act();
        if (request_.garbage) Spoil(request_.answer, *request_.garbage);
        error = request_.lostWith.value_or(ERROR_SUCCESS);
    } catch (const RequestFailed& failure) {
        error = failure.error;
    } catch (const std::out_of_range&) {
        error = ERROR_INVALID_PARAMETER;
    }
    Delay(start);
    return error;
}

void Device::Admit(Command command, std::span<uint8_t> answer, bool outermost) {
    const Opcode opcode = command.opcode;
    if (observer_) observer_(command);
    if (recording_) record_.push_back(std::move(command));
    if (!answer.empty()) request_.answer = answer;

    std::vector<Fault> striking;
    for (Fault& fault : faults_) {
        if (!(fault.on ? *fault.on == opcode : outermost) || !Strikes(fault)) continue;
        striking.push_back(fault);
        ++fault.seed;  // other garbage each time
    }
    for (const Fault& fault : striking) Fire(fault);
    if (!IsPresent()) throw RequestFailed{ERROR_DEVICE_NOT_CONNECTED};
}

void Device::Fire(const Fault& fault) {
    ++faultsFired_;
    switch (fault.effect) {
        case Effect::kFail: throw RequestFailed{fault.error};
        case Effect::kReject: request_.reject = true; break;
        case Effect::kLoseAnswer: request_.lostWith = fault.error; break;
        case Effect::kVanish: Unplug(); break;
        case Effect::kGarbage: request_.garbage = fault; break;
    }
}

void Device::Delay(std::chrono::steady_clock::time_point start) const {
    using namespace std::chrono;
    auto end = start + latency_;
    if (bytesPerSecond_ != 0) end += nanoseconds(uint64_t{request_.bytesMoved} * std::nano::den / bytesPerSecond_);

    // Sleeping is too coarse for the last stretch.
    const auto sleep = duration_cast<milliseconds>(end - steady_clock::now() - 300us);
    if (sleep > 0ms) Sleep(static_cast<DWORD>(sleep.count()));
    while (steady_clock::now() < end) YieldProcessor();
}

}  // namespace ostrivan::sim

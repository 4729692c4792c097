/*
 * Carries vendor commands inside a security protocol, in two halves. A send runs a request through
 * TakeRequest, which keeps its answer and outcome; a later receive with the same number fetches
 * the answer through GiveAnswer. Vendor information, the status block and vendor SMART data can be
 * read at any time and leave a waiting answer alone.
 */
#include "sim/nvme/tunnel.h"

#include <algorithm>

#include "sim/authentication.h"

namespace ostrivan::sim {
namespace {

// Unknown numbers fall under the default size too; TakeRequest refuses them afterwards.
size_t RequestSize(uint16_t number) {
    switch (number) {
        case tunnel::kAuthenticate: return 512;
        case tunnel::kLowPowerMode: return 4;
        default: return 64;
    }
}

}  // namespace

VendorTunnel::VendorTunnel(NvmeController& controller) : controller_(controller) {
    controller.OnSecurity(kProtocol, [this](const SecurityCommand& command) { return Serve(command); });
    // Only the waiting answer is lost; the status block still describes the last request.
    controller.drive.OnPowerCycle([this] { answerWaits_ = false; });
}

NvmeStatus VendorTunnel::Serve(const SecurityCommand& command) {
    Command received{.opcode = command.isSend ? tunnel::Request(command.specific) : tunnel::Answer(command.specific),
                     .data = command.dataOut.ToBytes(),
                     .transferLength = static_cast<uint32_t>(command.dataOut.size() + command.dataIn.size())};
    // The drive receives the command before the switch is looked at, so a closed tunnel's commands
    // reach it as well.
    if (!controller_.drive.Receive(std::move(received), command.dataIn) || !open) return nvme::kInvalidField;
    return command.isSend ? TakeRequest(command.specific, command.dataOut) : GiveAnswer(command);
}

// How the command itself went shows only in the status block.
NvmeStatus VendorTunnel::TakeRequest(uint16_t number, ByteView data) {
    // A request of the wrong size is refused before anything changes, so an earlier answer can
    // still be fetched.
    if (data.size() != RequestSize(number)) return nvme::kInvalidField;
    answer_.clear();
    answerWaits_ = false;
    // Requests that run no admin command count as completed; RunAdmin overwrites this with the
    // real outcome.
    completed_ = true;
    switch (number) {
        case tunnel::kAuthenticate: answer_ = AnswerChallenge(data, genuine); break;
        case tunnel::kIdentify: RunAdmin(nvme::kIdentify, data, nvme::kPageSize); break;
        case tunnel::kGetLogPage: RunAdmin(nvme::kGetLogPage, data, nvme::kPageSize); break;
        case tunnel::kSelfTest: RunAdmin(nvme::kDeviceSelfTest, data, 0); break;
        // A nonzero value asks for low power mode off the autonomous states, so it clears the
        // flag, and 0 sets it. No answer waits afterwards.
        case tunnel::kLowPowerMode: controller_.identity.autonomousPowerStates = data.Le32(0) == 0; break;
        default: return nvme::kInvalidField;
    }
    lastRequest_ = number;
    answerWaits_ = completed_ && !answer_.empty();
    return nvme::kSuccess;
}

NvmeStatus VendorTunnel::GiveAnswer(const SecurityCommand& command) {
    switch (command.specific) {
        case tunnel::kVendorInfo: return command.Answer(VendorInfo());
        case tunnel::kStatus: return command.Answer(forcedStatus.value_or(StatusBlock()));
        case tunnel::kVendorSmart: return command.Answer(VendorSmart());
        default:
            if (!answerWaits_ || command.specific != lastRequest_) return nvme::kSequenceError;
            // A buffer of the wrong size does not use up the answer, so the host can try again
            // with the right one.
            if (command.dataIn.size() != answer_.size()) return nvme::kInvalidField;
            answerWaits_ = false;
            return command.Answer(answer_);
    }
}

// A request holds the command's dword 10 and its namespace.
void VendorTunnel::RunAdmin(Opcode opcode, ByteView request, size_t answerSize) {
    // The answer must have its final size before the command is built, because the controller
    // writes into this buffer.
    answer_.assign(answerSize, 0);
    const bool restIsZero = std::ranges::all_of(request.From(8), [](uint8_t byte) { return byte == 0; });
    const NvmeCommand command{.entry = nvme::Entry(opcode, request.Le32(4), request.Le32(0)), .dataIn = answer_};
    // A nonzero byte from offset 8 on keeps the command from being executed at all, and it is
    // reported as failed.
    completed_ = restIsZero && controller_.Execute(command) == nvme::kSuccess;
}

Bytes VendorTunnel::VendorInfo() const {
    Bytes block(nvme::kPageSize);
    const ByteView digits(buildDigits);
    // The four build bytes are split into two pairs, at 32 and 36; the bytes between them stay
    // zero.
    ByteWriter(block).Text(0, 32, "Velmora vendor information").Copy(32, digits.Sub(0, 2)).Copy(36, digits.Sub(2, 2));
    return block;
}

Bytes VendorTunnel::StatusBlock() const {
    constexpr uint32_t kCompleted = 1;
    constexpr uint32_t kFailed = 2;
    Bytes block(16);
    // Before the first request this reads as failed, with request number 0.
    ByteWriter(block)
        .Le32(0, completed_ ? kCompleted : kFailed)
        .Le16(4, nvme::kSecuritySend.code)
        .Le16(6, lastRequest_);
    return block;
}

Bytes VendorTunnel::VendorSmart() const {
    // The clamp comes before the conversion to unsigned, where a negative temperature would turn
    // into a huge one.
    const uint32_t celsius = std::max(controller_.health.kelvin - 273, 0);
    Bytes page(512);
    ByteWriter(page).Le32(4, averageEraseCount).Le32(8, highestCelsius).Le32(12, celsius);
    return page;
}

}  // namespace ostrivan::sim

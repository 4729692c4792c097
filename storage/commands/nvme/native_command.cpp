#include "storage/commands/nvme/native_command.h"

#include <string>

namespace ostrivan {

const NVMeCommandBase::FailureWording NVMeCommandBase::kSendFailed{L"SendAdminCmd failed, err: "};

NVMeCompletionData NVMeCommandBase::Send(const LogSite& site, const NVMeCmdData& command,
                                         const FailureWording& wording) {
    NVMeCompletionEntry completion{};
    const int result = xfer_->AdminNonData(completion, command.MakeSubmissionEntry(), nvme::kTimeoutSeconds);
    return Complete(site, result, completion, wording);
}

NVMeCompletionData NVMeCommandBase::SendData(const LogSite& site, const NVMeCmdData& command, ByteView data,
                                             const FailureWording& wording) {
    NVMeCompletionEntry completion{};
    const int result =
        xfer_->AdminDataOut(completion, command.MakeSubmissionEntry(), data.data(), data.size(), nvme::kTimeoutSeconds);
    return Complete(site, result, completion, wording);
}

NVMeCompletionData NVMeCommandBase::ReceiveData(const LogSite& site, const NVMeCmdData& command,
                                                std::span<std::uint8_t> data, const FailureWording& wording) {
    NVMeCompletionEntry completion{};
    const int result =
        xfer_->AdminDataIn(completion, command.MakeSubmissionEntry(), data.data(), data.size(), nvme::kTimeoutSeconds);
    return Complete(site, result, completion, wording);
}

NVMeCompletionData NVMeCommandBase::Complete(const LogSite& site, int result, const NVMeCompletionEntry& completion,
                                             const FailureWording& wording) const {
    if (result != kSuccess) {
        LOG_AT(site, kLogError, wording.before << (wording.withResult ? std::to_string(result) : "") << wording.after);
        throw NVMeCmdException(NVMeCmdException::kNotCarriedOut, xfer_->lastError);
    }
    return NVMeCompletionData(completion);
}

void NVMeCommandBase::FailWithStatus(const LogSite& site, const NVMeCompletionData& completion, std::int32_t code,
                                     const wchar_t* gap) {
    LOG_AT(site, kLogError,
           L"Not GenenericStatus, SCT: " << completion.statusCodeType << gap << L", SCC: " << completion.statusCode
                                         << L", SCG: " << completion.statusCode);
    throw NVMeCmdException(code);
}

void NVMeCommandBase::RequireSuccess(const LogSite& site, const NVMeCompletionData& completion) {
    if (!completion.Succeeded()) FailWithStatus(site, completion);
}

void NVMeCommandBase::LogSelfTestStatus(const LogSite& site, const wchar_t* verdict,
                                        const NVMeCompletionData& completion) {
    const LogSite retagged{site.line, site.function, L"NVMe"};
    LOG_AT(retagged, kLogError,
           verdict << L" SCT[" << completion.statusCodeType << L"] SCG[" << completion.statusCode << L"] SCC["
                   << completion.statusCode << L"]");
}

void NVMeCommandBase::RequireSelfTestSuccess(const LogSite& site, const NVMeCompletionData& completion) {
    if (completion.Succeeded()) return;
    LogSelfTestStatus(site, L"Not GenenericStatus", completion);
    throw NVMeCmdException(NVMeCmdException::kDeviceStatus);
}

}  // namespace ostrivan

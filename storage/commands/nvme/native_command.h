// The base of the classes that send NVMe admin commands through our own driver.
//
// Each works on its own clone of the transport that it is given, and reports a failure by logging it and throwing
// NVMeCmdException.
#pragma once

#include <span>

#include "common/log.h"
#include "common/owned.h"
#include "interfaces/storage/nvme_transfer.h"
#include "storage/commands/nvme/nvme_exception.h"
#include "storage/commands/nvme/queue_entries.h"

namespace ostrivan {

class NVMeCommandBase {
public:
    explicit NVMeCommandBase(INVMeXfer& xfer) : xfer_(xfer.Clone()) {}

protected:
    static constexpr const wchar_t* kLogTag = L"KivCommands";

    // The log line of a transfer that failed: `before`, the transport's result, `after`.
    struct FailureWording {
        const wchar_t* before;
        const wchar_t* after = L"";
        bool withResult = true;
    };
    static const FailureWording kSendFailed;

    // These throw when the transfer fails; judging the completion is left to the caller.
    NVMeCompletionData Send(const LogSite& site, const NVMeCmdData& command,
                            const FailureWording& wording = kSendFailed);
    NVMeCompletionData SendData(const LogSite& site, const NVMeCmdData& command, ByteView data,
                                const FailureWording& wording = kSendFailed);
    NVMeCompletionData ReceiveData(const LogSite& site, const NVMeCmdData& command, std::span<std::uint8_t> data,
                                   const FailureWording& wording = kSendFailed);

    // `gap` stands between the status code type and the rest of the log line.
    [[noreturn]] static void FailWithStatus(const LogSite& site, const NVMeCompletionData& completion,
                                            std::int32_t code = NVMeCmdException::kDeviceStatus,
                                            const wchar_t* gap = L" ");
    static void RequireSuccess(const LogSite& site, const NVMeCompletionData& completion);

    // The self-test commands word a status in their own way, under their own tag.
    static void LogSelfTestStatus(const LogSite& site, const wchar_t* verdict, const NVMeCompletionData& completion);
    static void RequireSelfTestSuccess(const LogSite& site, const NVMeCompletionData& completion);

private:
    NVMeCompletionData Complete(const LogSite& site, int result, const NVMeCompletionEntry& completion,
                                const FailureWording& wording) const;

    Owned<INVMeXfer> xfer_;
};

}  // namespace ostrivan

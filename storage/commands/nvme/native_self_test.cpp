#include "storage/commands/nvme/native_self_test.h"

namespace ostrivan {
namespace {

constexpr std::int32_t kSelfTestInProgress = 0x1D;  // taken as such under any status code type

NVMeCmdData SelfTestCommand(SelfTestCode code) {
    return {
        .opcode = nvme::kDeviceSelfTest,
        .namespaceId = nvme::kAllNamespaces,
        .cdw10 = static_cast<std::uint8_t>(code),
    };
}

}  // namespace

int NVMeDeviceSelfTest::DoSelfTest(SelfTestCode code) {
    const NVMeCompletionData completion =
        Send(LOG_SITE, SelfTestCommand(code), {L"Failed to send command Self-Test for NVMe, err: "});
    if (completion.statusCode == kSelfTestInProgress) {
        LogSelfTestStatus(LOG_SITE, L"SelfTest in progress", completion);
        return kFailure;
    }
    RequireSelfTestSuccess(LOG_SITE, completion);
    return kSuccess;
}

void NVMeDeviceSelfTest::AbortSelfTest() {
    const NVMeCompletionData completion = Send(LOG_SITE, SelfTestCommand(SelfTestCode::Abort),
                                               {L"Failed to send command Abort Self-Test for NVMe, err: "});
    RequireSelfTestSuccess(LOG_SITE, completion);
}

}  // namespace ostrivan

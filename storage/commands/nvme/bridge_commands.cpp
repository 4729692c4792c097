#include "storage/commands/nvme/bridge_commands.h"

#include "storage/commands/nvme/nvme_exception.h"
#include "storage/commands/nvme/queue_entries.h"
#include "storage/commands/scsi/bridge_reads.h"

namespace ostrivan {
namespace {

constexpr const wchar_t* kLogTag = L"KivCommands";

constexpr auto kControllerCdb = BridgeIdentifyCdb(nvme::kCnsController);
constexpr auto kNamespaceCdb = BridgeIdentifyCdb(nvme::kCnsNamespace);
constexpr std::size_t kRBufOffset = 3076;

int DataIn(IScsiXfer& xfer, ByteView cdb, Bytes& data) {
    return xfer.DataIn(cdb.data(), cdb.size(), data, nvme::kTimeoutSeconds);
}

bool Arrived(const LogSite& site, int result) {
    if (result != kSuccess) LOG_AT(site, kLogError, L"Failed DataIn, ret: " << result);
    return result == kSuccess;
}

}  // namespace

void SNTIdentify::GetCtrlData(NVMeIdentifyInfo& info) {
    info.ParseIdentifyController(Fetch(LOG_SITE, kControllerCdb, nvme::kPageSize, NVMeCmdException::kBridgeTransfer));
}

void SNTIdentify::GetNsData(NVMeNamespaceInfo& info) {
    info = NVMeNamespaceInfo::Parse(Fetch(LOG_SITE, kNamespaceCdb, nvme::kPageSize, NVMeCmdException::kBridgeTransfer));
}

void SNTIdentify::GetBBVersion(std::string& version) {
    const Bytes answer = Fetch(LOG_SITE, kBridgeVersionCdb, kBridgeVersionAnswerSize, NVMeCmdException::kNotCarriedOut);
    try {
        version = BridgeVersionOf(answer);
    } catch (const std::exception& exception) {
        LOG_ERROR(L"std exception, what: " << exception.what());
        throw NVMeCmdException(NVMeCmdException::kNotCarriedOut);
    }
}

bool SNTIdentify::GetRBuf(std::uint32_t* value) {
    Bytes data(nvme::kPageSize);
    const int result = DataIn(*xfer_, kControllerCdb, data);
    if (WasRejected(LOG_SITE) || !Arrived(LOG_SITE, result)) return false;
    *value = ByteView(data).Be32(kRBufOffset);
    return true;
}

Bytes SNTIdentify::Fetch(const LogSite& site, ByteView cdb, std::size_t size, std::int32_t transferFailure) {
    Bytes data(size);
    if (!Arrived(site, DataIn(*xfer_, cdb, data))) throw NVMeCmdException(transferFailure);
    if (WasRejected(site)) throw NVMeCmdException(NVMeCmdException::kDeviceStatus);
    return data;
}

// A bridge may refuse a command in the sense data alone, with status GOOD.
bool SNTIdentify::WasRejected(const LogSite& site) const {
    const std::int32_t key = _ParseSense(xfer_->GetSense()).senseKey;
    if (key != kSenseKeyIllegalRequest) return false;
    LOG_AT(site, kLogError, L"Status is not ok, sense key: " << key);
    return true;
}

SmartHealthFieldTable SNTGetLogPage::GetSmartAndHealthInfo(bool withTemperatures) {
    const auto entry = NVMeCmdData::GetLogPage(nvme::LogPage::Health, nvme::kPageSize).MakeSubmissionEntry();
    Bytes log(nvme::kPageSize);
    Bytes completion(sizeof(NVMeCompletionEntry));
    try {
        if (!SendCommand(LOG_SITE, ByteView(entry).ToBytes()) || !Receive(LOG_SITE, BridgePhase::Data, log) ||
            !Receive(LOG_SITE, BridgePhase::Completion, completion)) {
            return {};
        }
    } catch (const NVMeCmdException& failure) {
        LOG_ERROR(L"NVMe Command Exception, errorCode: " << failure.code);
        return {};
    }
    if (!NVMeCompletionData(completion).Succeeded()) {
        LOG_ERROR(L"Not expected status code");
        return {};
    }
    return FillSmartHealthFieldTable(MakeSmartHealthFieldTable(withTemperatures), log);
}

bool SNTGetLogPage::SendCommand(const LogSite& site, const Bytes& entry) {
    const auto cdb = MakeBridgePhaseCdb(BridgePhase::Command, BridgeDirection::FromDrive, entry.size());
    const int result = xfer_->DataOut(cdb.data(), cdb.size(), entry, nvme::kTimeoutSeconds);
    if (result != kSuccess) LOG_AT(site, kLogError, L"Failed DataOut, ret: " << result);
    return result == kSuccess;
}

bool SNTGetLogPage::Receive(const LogSite& site, BridgePhase phase, Bytes& data) {
    return Arrived(site, DataIn(*xfer_, MakeBridgePhaseCdb(phase, BridgeDirection::FromDrive, data.size()), data));
}

}  // namespace ostrivan

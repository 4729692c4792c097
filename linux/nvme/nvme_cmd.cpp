#include "linux/nvme/nvme_cmd.h"

#include <algorithm>

#include "linux/byte_order.h"
#include "linux/exceptions.h"

namespace ostrivan {
namespace {

constexpr uint32_t kQueryTimeoutSeconds = 15;
constexpr uint32_t kFormatTimeoutSeconds = 300;

// Fields of the Identify Controller data structure.
constexpr size_t kMultipleControllersOffset = 76;  // CMIC
constexpr uint8_t kSeveralControllers = 1 << 1;
constexpr size_t kControllerIdOffset = 78;            // CNTLID
constexpr size_t kOptionalAdminCommandsOffset = 256;  // OACS
constexpr uint16_t kFormatSupported = 1 << 1;
constexpr uint16_t kNamespaceManagement = 1 << 3;
constexpr size_t kNamespaceCountOffset = 516;    // NN
constexpr size_t kFormatAttributesOffset = 524;  // FNA
constexpr uint8_t kFormatAppliesToAll = 1 << 0;
constexpr uint8_t kSecureEraseAppliesToAll = 1 << 1;
constexpr size_t kSubsystemNqnOffset = 768;  // SUBNQN, UTF-8 and ended by a zero byte
constexpr size_t kSubsystemNqnSize = 256;
constexpr size_t kNamespaceIdSize = 4;

// Generic statuses that refuse a namespace identifier.
constexpr uint32_t kInvalidField = 0x02;
constexpr uint32_t kInvalidNamespace = 0x0B;

constexpr uint8_t kProtocolInformation = 0x00;
constexpr uint8_t kProtocolTcg = 0x01;
constexpr uint8_t kProtocolIeee1667 = 0xEE;
constexpr uint16_t kSupportedProtocolList = 0x0000;
constexpr uint16_t kLevel0Discovery = 0x0001;
constexpr uint32_t kProtocolListSize = 4096;
constexpr uint32_t kDiscoverySize = 512;

bool Failed(const NVMeCommand& command) {
    return command.statusCodeType != 0 || command.statusCode != 0;
}

// For the commands of the scan and the lock check, a generic status (type 0) does not count as a failure, and the
// answer is then all zeros. That is how a drive without the security commands, which rejects their opcode, passes as
// being no eDrive. The active namespace list takes every error status for one: a refusal read as an empty list would
// hide why nothing can be erased.
enum class StatusTest { kBothFieldsSet, kAnyFieldSet };

std::vector<uint8_t> Query(NVMeDevXfer& xfer, NVMeCommand&& command, uint32_t size, const char* operation,
                           const char* failureText, StatusTest test = StatusTest::kBothFieldsSet) {
    const ScopedOpen open(xfer);
    std::vector<uint8_t> answer(size);
    xfer.AdminDataIn(&command, answer, kQueryTimeoutSeconds);
    const bool failed =
        test == StatusTest::kAnyFieldSet ? Failed(command) : command.statusCodeType != 0 && command.statusCode != 0;
    if (failed) {
        Logger::LogErr(operation, failureText);
        throw CmdException(CmdException::eAdminCmdFailed, command.GetStatusStr().c_str());
    }
    return answer;
}

}  // namespace

void NVMeCmd_Identify::GetIdentifyController() {
    identifyData =
        Query(*xfer, NVMeIdentifyCommand(), kIdentifySize, __func__, "Failed to get identify controller data.");
}

void NVMeCmd_Identify::ParseIdentifyControllerData(DevInfo& info) const {
    info.serialNumber = GetString(4, 20);
    info.modelName = WithoutTrailingBlanks(GetString(24, 40));
    info.firmwareRevision = GetString(64, 8);
    info.namespaceCount = GetNamespaceCount();
    info.controllerId = Le16At(identifyData, kControllerIdOffset);
    info.multipleControllers |= (ByteAt(identifyData, kMultipleControllersOffset) & kSeveralControllers) != 0;
    info.subsystemNqn.clear();
    for (size_t i = kSubsystemNqnOffset; i < kSubsystemNqnOffset + kSubsystemNqnSize && ByteAt(identifyData, i) != 0;
         ++i) {
        info.subsystemNqn += static_cast<char>(identifyData[i]);
    }
    info.formatSupported |= (Le16At(identifyData, kOptionalAdminCommandsOffset) & kFormatSupported) != 0;
    info.managesNamespaces |= (Le16At(identifyData, kOptionalAdminCommandsOffset) & kNamespaceManagement) != 0;
    info.formatAllNamespaces |= (ByteAt(identifyData, kFormatAttributesOffset) & kFormatAppliesToAll) != 0;
    info.secureEraseAllNamespaces |= (ByteAt(identifyData, kFormatAttributesOffset) & kSecureEraseAppliesToAll) != 0;
}

std::vector<uint32_t> NVMeCmd_Identify::GetActiveNamespaceList(uint32_t namespaceCount) {
    return GetNamespaceList(NVMeIdentifyCommand::kActiveNamespaceList, namespaceCount, __func__, "active");
}

std::vector<uint32_t> NVMeCmd_Identify::GetAllocatedNamespaceList(uint32_t namespaceCount) {
    return GetNamespaceList(NVMeIdentifyCommand::kAllocatedNamespaceList, namespaceCount, __func__, "allocated");
}

// Each page lists the identifiers above the one that the command names, and ends with a zero unless it is full. None
// lies above the count, so a list that has reached it is whole.
std::vector<uint32_t> NVMeCmd_Identify::GetNamespaceList(NVMeIdentifyCommand::Structure list, uint32_t namespaceCount,
                                                         const char* operation, const std::string& kind) {
    std::vector<uint32_t> listed;
    while (listed.empty() || listed.back() < namespaceCount) {
        const uint32_t previous = listed.empty() ? 0 : listed.back();
        const std::vector<uint8_t> page =
            Query(*xfer, NVMeIdentifyCommand(list, previous), kIdentifySize, operation,
                  ("Failed to get " + kind + " namespace list.").c_str(), StatusTest::kAnyFieldSet);
        for (size_t offset = 0; offset < page.size(); offset += kNamespaceIdSize) {
            const uint32_t nsid = Le32At(page, offset);
            if (nsid == 0) {
                return listed;
            }
            if (nsid <= (listed.empty() ? 0 : listed.back()) || nsid > namespaceCount) {
                LogAndThrow<CmdException>(operation, CmdException::eAdminCmdFailed,
                                          "Invalid " + kind + " namespace list.");
            }
            if (listed.size() == kMaxListedNamespaces) {
                LogAndThrow<CmdException>(operation, CmdException::eAdminCmdFailed,
                                          "Too many " + kind + " namespaces.");
            }
            listed.push_back(nsid);
        }
    }
    return listed;
}

std::string NVMeCmd_Identify::GetString(uint32_t offset, uint32_t length) const {
    std::string text;
    for (size_t i = offset; text.size() < length && IsPrintable(ByteAt(identifyData, i)); ++i) {
        text += static_cast<char>(identifyData[i]);
    }
    return text;
}

uint32_t NVMeCmd_Identify::GetNamespaceCount() const {
    return Le32At(identifyData, kNamespaceCountOffset);
}

NVMeFormatCommand NVMeCmd_Format::Send(uint32_t nsid) {
    const ScopedOpen open(*xfer);
    NVMeFormatCommand command(nsid);
    xfer->AdminNonData(&command, kFormatTimeoutSeconds);
    return command;
}

void NVMeCmd_Format::FormatNVM(uint32_t nsid) {
    ThrowIfFailed(Send(nsid));
}

void NVMeCmd_Format::FormatAllNVM(std::optional<uint32_t> nsid) {
    const NVMeFormatCommand command = Send(NVMeFormatCommand::kAllNamespaces);
    const bool refusesIdentifier =
        command.statusCodeType == 0 && (command.statusCode == kInvalidField || command.statusCode == kInvalidNamespace);
    if (refusesIdentifier && nsid) {
        FormatNVM(*nsid);
    } else {
        ThrowIfFailed(command);
    }
}

void NVMeCmd_Format::ThrowIfFailed(const NVMeFormatCommand& command) {
    if (Failed(command)) {
        LogAndThrow<CmdException>("FormatNVM", CmdException::eFormatFailed, command.GetStatusStr());
    }
}

bool NVMeCmd_eDriveCheck::GetEDriveStatus() {
    const std::vector<uint8_t> protocols = _GetSecProtInfoSupportedList().supportedProtocols;
    return std::ranges::count(protocols, kProtocolIeee1667) != 0 && _GetEDriveLockStatus();
}

SCSISecurityProtocol::ProtocolList NVMeCmd_eDriveCheck::_GetSecProtInfoSupportedList() {
    const std::vector<uint8_t> answer =
        Query(*xfer, NVMeSecurityReceive(kProtocolInformation, kSupportedProtocolList, kProtocolListSize),
              kProtocolListSize, __func__, "Failed to get supported list.");
    return SCSISecurityProtocol::ProtocolList::ParseSupportedProtocolIn(answer.data(), kProtocolListSize);
}

bool NVMeCmd_eDriveCheck::_GetEDriveLockStatus() {
    const std::vector<uint8_t> answer =
        Query(*xfer, NVMeSecurityReceive(kProtocolTcg, kLevel0Discovery, kDiscoverySize), kDiscoverySize, __func__,
              "Failed to get edrive lock status.");
    return SCSISecurityProtocol::Discovery::ParseLevel_0_Discovery(answer.data(), kDiscoverySize).eDriveLocked;
}

}  // namespace ostrivan

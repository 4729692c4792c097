/*
 * Builds a drive's identity from its setup, with the kind filling the gaps, and serves the
 * requests that reach it. Paths are matched by AnswersTo, and control requests go to the handlers
 * that the constructor registers. A SCSI pass-through runs through Execute, which checks its
 * length, hands it to Receive and then offers it to the handlers of its opcode. Requests that fail
 * as a whole throw RequestFailed, while a refused SCSI command carries the refusal itself.
 */
#include "sim/drive.h"

#include <ntddscsi.h>

#include <algorithm>

#include "common/text.h"
#include "platform/devices.h"
#include "sim/computer.h"
#include "sim/disk_attributes.h"
#include "sim/partitions.h"

namespace ostrivan::sim {
namespace {

constexpr wchar_t kDiskInterface[] = L"{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";

TreeEntry DiskEntry(uint32_t instance, const std::wstring& deviceId, uint32_t number) {
    const std::wstring place = deviceId + L"#5&1f3c9a&0&" + std::to_wstring(number);
    // The instance ID is the same place in upper case with backslashes: "scsi#disk#5&1f3c9a&0&2"
    // becomes "SCSI\DISK\5&1F3C9A&0&2".
    std::wstring instanceId = ToUpper(place);
    std::ranges::replace(instanceId, L'#', L'\\');
    return {platform::InterfaceClass::kDisk,
            {.instance = instance,
             .instanceId = instanceId,
             .interfacePaths = {L"\\\\?\\" + place + L"#" + kDiskInterface}}};
}

// Every open asks every drive, so this must cost next to nothing, or it would show in the benchmarks as the product's
// time. Paths of one length mostly differ in the instance number, just before the interface class.
bool IsSamePath(std::wstring_view lowerCase, std::wstring_view anyCase) {
    if (lowerCase.size() != anyCase.size()) return false;
    const auto same = [](wchar_t lower, wchar_t any) {
        // Only A to Z are folded, by setting bit 0x20: 0x41 becomes 0x61. A capital letter in the
        // first path therefore never matches.
        return lower == (any >= L'A' && any <= L'Z' ? any | 0x20 : any);
    };
    // The array's size counts its terminating null, so this index lies 40 from the end: 38
    // characters of interface class, the "#" and the last digit of the number. Shorter paths use
    // index 0, and an empty one must not be indexed at all.
    const size_t telling = lowerCase.size() - std::min(lowerCase.size(), std::size(kDiskInterface) + 1);
    return (lowerCase.empty() || same(lowerCase[telling], anyCase[telling])) &&
           std::ranges::equal(lowerCase, anyCase, same);
}

}  // namespace

// Members are set in the order of their declaration, so the number is ready when the serial and
// the tree need it: drive 2 without a given serial gets VM7K2A0N100003. A capacity that is no
// multiple of the sector size is rounded down to whole sectors.
Drive::Drive(Computer& computer, const DriveSetup& setup, const Kind& kind)
    : computer(computer),
      number(computer.TakeDriveNumber(setup.number)),
      model(setup.model.empty() ? kind.model : setup.model),
      serial(setup.serial.empty() ? Format("VM7K2A0N%06u", 100001 + number) : setup.serial),
      firmware(setup.firmware.empty() ? kind.firmware : setup.firmware),
      bus(kind.bus),
      sectors((setup.capacity ? setup.capacity : kind.capacity) / setup.sectorSize, setup.sectorSize),
      tree{DiskEntry(computer.TakeDeviceInstance(), kind.deviceId, number)} {
    OnControl(IOCTL_STORAGE_GET_DEVICE_NUMBER, [this](ControlRequest& request) {
        request.AnswerRecord(STORAGE_DEVICE_NUMBER{.DeviceType = FILE_DEVICE_DISK, .DeviceNumber = number});
        return true;
    });
    OnControl(IOCTL_STORAGE_QUERY_PROPERTY, [this](ControlRequest& request) { return AnswerAdapterQuery(request); });
    OnControl(IOCTL_SCSI_PASS_THROUGH_DIRECT, [this](ControlRequest& request) {
        ServeScsiPassThrough(request, [this](ScsiCommand& command) { Execute(command); });
        return true;
    });
    PartitionsOf(*this);  // answers the disk driver's requests from now on
    // Asking for the component creates it, and its constructor registers the attribute requests
    // with this drive.
    Component<DiskAttributes>();
}

// The path must come in lower case, since IsSamePath folds only the drive's own names.
bool Drive::AnswersTo(const std::wstring& path) const {
    for (const TreeEntry& entry : tree) {
        for (const std::wstring& own : entry.node.interfacePaths) {
            if (IsSamePath(path, own)) return true;
        }
    }
    return IsSamePath(path, physicalDrivePath_);
}

void Drive::OnScsi(uint8_t opcode, ScsiHandler handler) {
    const auto lock = Lock();
    // The newest handler goes first, so a derived drive can override a command that its base
    // registered earlier.
    scsiHandlers_[opcode].insert(scsiHandlers_[opcode].begin(), std::move(handler));
}

void Drive::ReadBytes(uint64_t offset, std::span<uint8_t> buffer) {
    // With sectors of 512 bytes, offset 1024 is block 2, while offset 1000 is refused as a bad
    // parameter. A sector that cannot be read gives a CRC error instead.
    const uint64_t lba = offset / sectors.Size();
    if (offset % sectors.Size() != 0 || !sectors.Holds(lba, buffer.size()))
        throw RequestFailed{ERROR_INVALID_PARAMETER};
    if (!sectors.Read(lba, buffer)) throw RequestFailed{ERROR_CRC};
}

bool Drive::AnswerAdapterQuery(ControlRequest& request) const {
    const auto query = request.input.Read<STORAGE_PROPERTY_QUERY>();
    if (query.PropertyId != StorageAdapterProperty || query.QueryType != PropertyStandardQuery) return false;
    request.AnswerRecord(STORAGE_ADAPTER_DESCRIPTOR{.Version = sizeof(STORAGE_ADAPTER_DESCRIPTOR),
                                                    .Size = sizeof(STORAGE_ADAPTER_DESCRIPTOR),
                                                    .MaximumTransferLength = maxTransferBytes,
                                                    .BusType = static_cast<BYTE>(bus)});
    return true;
}

void Drive::Execute(ScsiCommand& command) {
    const auto length = static_cast<uint32_t>(command.dataIn.size() + command.dataOut.size());
    // A transfer of exactly the limit passes. A longer one fails before Receive sees it.
    if (length > maxTransferBytes) throw RequestFailed{ERROR_INVALID_PARAMETER};

    const uint8_t opcode = command.cdb.U8(0);
    Command received{
        {Protocol::kScsi, opcode}, command.cdb.ToBytes(), command.dataOut.ToBytes(), length, command.timeoutSeconds};
    if (!Receive(std::move(received), command.dataIn)) return command.Refuse(kAbortedCommand);

    const auto takes = [&](const ScsiHandler& handler) { return handler(command); };
    // The search stops at the first handler that takes the command. An opcode without handlers
    // gets an empty list here, and is refused.
    if (std::ranges::none_of(scsiHandlers_[opcode], takes)) command.Refuse(kInvalidOpcode);
}

}  // namespace ostrivan::sim

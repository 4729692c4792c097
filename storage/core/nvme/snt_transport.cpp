#include "storage/core/nvme/snt_transport.h"

#include <algorithm>

#include "common/guard.h"
#include "storage/core/nvme/open_device.h"

namespace ostrivan {
namespace {

using Function = FirmwareRequest::Function;

constexpr size_t kFirstSlotOffset = sizeof(FirmwareRequest) + sizeof(FirmwareInfo);
constexpr size_t kChunkOffset = sizeof(FirmwareRequest) + sizeof(FirmwareDownload);

// `size` is that of the whole request; the function's own part is left zero.
Bytes BuildFirmwareRequest(Function function, size_t size, uint32_t timeout) {
    const FirmwareRequest header{
        .header = MiniportHeader(FirmwareRequest::kSignature, FirmwareRequest::kControlCode, timeout, size),
        .function = function,
        .dataLength = static_cast<uint32_t>(size - sizeof header),
    };
    Bytes request(size);
    ByteWriter(request).Write(0, header);
    return request;
}

// The driver's slot count is trusted only as far as both the answer and `info` reach.
void CopySlots(ByteView answer, InboxFirmwareInfo& info) {
    const auto reported = answer.Read<FirmwareInfo>(sizeof(FirmwareRequest));
    const ByteView slots = answer.From(kFirstSlotOffset);
    const size_t count =
        std::min({size_t{reported.slotCount}, slots.size() / sizeof(FirmwareSlot), info.revisions.size()});

    info.activeSlot = reported.activeSlot;
    info.slotCount = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i) info.revisions[i] = slots.Read<FirmwareSlot>(i * sizeof(FirmwareSlot)).revision;
}

ProtocolQuery BuildQuery(NVMeQuery type, uint32_t length, uint32_t subValue) {
    using Property = ProtocolQuery::Property;
    using Type = ProtocolData::Type;
    constexpr uint32_t kNamespaceCns = 0;
    constexpr uint32_t kControllerCns = 1;
    constexpr uint32_t kHealthLogPage = 2;
    constexpr uint32_t kHostMemoryBufferFeature = 0x0D;

    const auto query = [&](Property property, Type dataType, uint32_t value) {
        return ProtocolQuery{.property = property,
                             .data = {.type = dataType, .value = value, .subValue = subValue, .dataLength = length}};
    };
    switch (type) {
        case NVMeQuery::IdentifyNamespace: return query(Property::Device, Type::Identify, kNamespaceCns);
        case NVMeQuery::IdentifyController: return query(Property::Adapter, Type::Identify, kControllerCns);
        case NVMeQuery::HealthLog: return query(Property::Adapter, Type::LogPage, kHealthLogPage);
        case NVMeQuery::HostMemoryBuffer: return query(Property::Adapter, Type::Feature, kHostMemoryBufferFeature);
    }
    return query(Property::Adapter, Type::None, 0);
}

bool Delivers(const ProtocolAnswer& answer, uint32_t length) {
    return answer.version == sizeof answer && answer.size == sizeof answer &&
           answer.data.dataOffset >= sizeof answer.data && answer.data.dataLength >= length;
}

}  // namespace

int SNTXfer::DataOut(ScsiBufferRef sense, ScsiBufferRef cdb, const uint8_t* data, uint32_t length, uint32_t timeout) {
    return _DataInOut(ScsiPassThrough::Direction::Out, sense, cdb, data, length, timeout);
}

int SNTXfer::DataIn(ScsiBufferRef sense, ScsiBufferRef cdb, uint8_t* data, uint32_t length, uint32_t timeout) {
    return _DataInOut(ScsiPassThrough::Direction::In, sense, cdb, data, length, timeout);
}

int SNTXfer::_DataInOut(ScsiPassThrough::Direction direction, ScsiBufferRef sense, ScsiBufferRef cdb,
                        const uint8_t* data, uint32_t length, uint32_t timeout) {
    if (controller_.nsNumbers.empty() || cdb.length > ScsiPassThrough::kMaxCdbLength) return kXferFailed;
    if (!cdb.data || (!sense.data && sense.length != 0)) return kXferFailed;
    if (!CheckRequestSize(ScsiPassThrough::HeaderSize(), sense.length)) return kXferFailed;

    return Guard(LOG_SITE, kXferException, [&] {
        const auto disk = OpenForRequest(platform::PhysicalDrivePath(controller_.phyDriveNum), lastError);
        if (!disk) return kXferFailed;

        ScsiPassThrough request({.cdb = {cdb.data, cdb.length},
                                 .direction = direction,
                                 .data = data,
                                 .length = length,
                                 .timeout = timeout,
                                 .targetId = kNamespaceTargetId,
                                 .senseLength = sense.length});
        if (!request.Send(disk)) {
            lastError = GetLastError();
            return kXferFailed;
        }
        std::ranges::copy(request.Sense(), sense.data);
        return request.Status() == ScsiPassThrough::kStatusGood ? kSuccess : kXferScsiStatus;
    });
}

int SNTXfer::InboxGetFWInfo(InboxFirmwareInfo& info, uint32_t requestSize, uint32_t timeout) {
    if (requestSize < kFirstSlotOffset) return kXferFailed;

    return Guard(LOG_SITE, kXferException, [&] {
        Bytes request = BuildFirmwareRequest(Function::GetInfo, requestSize, timeout);
        const int result = SendFirmwareRequest(request);
        if (result == kSuccess) CopySlots(request, info);
        return result;
    });
}

int SNTXfer::InboxDownloadFW(uint32_t chunkSize, uint32_t imageOffset, const uint8_t* chunk, uint32_t bufferSize,
                             uint32_t timeout) {
    if (!chunk || chunkSize > bufferSize || !CheckRequestSize(kChunkOffset, bufferSize)) return kXferFailed;

    return Guard(LOG_SITE, kXferException, [&] {
        Bytes request = BuildFirmwareRequest(Function::Download, kChunkOffset + bufferSize, timeout);
        ByteWriter(request)
            .Write(sizeof(FirmwareRequest), FirmwareDownload{.imageOffset = imageOffset, .chunkSize = chunkSize})
            .Copy(kChunkOffset, {chunk, chunkSize});
        return SendFirmwareRequest(request);
    });
}

int SNTXfer::InboxActivateFW(uint8_t slot, uint32_t timeout) {
    return Guard(LOG_SITE, kXferException, [&] {
        const FirmwareActivate activate{.slot = slot};
        Bytes request = BuildFirmwareRequest(Function::Activate, sizeof(FirmwareRequest) + sizeof activate, timeout);
        ByteWriter(request).Write(sizeof(FirmwareRequest), activate);
        return SendFirmwareRequest(request, FirmwareRequest::kPowerCycleRequired);
    });
}

int SNTXfer::ExecuteStorageQueryProperty(NVMeQuery type, uint8_t* data, uint32_t length, uint32_t subValue) {
    if ((!data && length != 0) || !CheckRequestSize(sizeof(ProtocolQuery), length)) return kXferFailed;

    return Guard(LOG_SITE, kXferException, [&] {
        Bytes request(sizeof(ProtocolQuery) + length);
        ByteWriter(request).Write(0, BuildQuery(type, length, subValue));
        if (const int result = SendToFirstNamespace(IOCTL_STORAGE_QUERY_PROPERTY, request); result != kSuccess) {
            return result;
        }
        const ByteView answer(request);
        if (!Delivers(answer.Read<ProtocolAnswer>(), length)) return kXferRejected;
        std::ranges::copy(answer.From(sizeof(ProtocolAnswer)), data);
        return kSuccess;
    });
}

int SNTXfer::SendToFirstNamespace(DWORD controlCode, Bytes& request) {
    if (controller_.nsNumbers.empty()) return kXferFailed;
    const auto disk = OpenForRequest(platform::PhysicalDrivePath(controller_.nsNumbers.front()), lastError);
    if (!disk) return kXferFailed;

    if (disk.Exchange(controlCode, request)) return kSuccess;
    lastError = GetLastError();
    return kXferRejected;
}

int SNTXfer::SendFirmwareRequest(Bytes& request, uint32_t toleratedReturnCode) {
    if (const int result = SendToFirstNamespace(IOCTL_SCSI_MINIPORT, request); result != kSuccess) return result;

    const uint32_t returnCode = ByteView(request).Read<SRB_IO_CONTROL>().ReturnCode;
    if (returnCode == 0 || returnCode == toleratedReturnCode) return kSuccess;
    lastError = returnCode;
    return kXferFailed;
}

bool SNTXfer::CheckRequestSize(size_t headerSize, uint32_t dataSize) {
    if (FitsInRequest(headerSize, dataSize)) return true;
    lastError = ERROR_ARITHMETIC_OVERFLOW;
    return false;
}

}  // namespace ostrivan

#include "tools/disk_clean/operation_handler.h"

#include <algorithm>

#include "common/files.h"
#include "common/product_data.h"
#include "tools/disk_clean/light_logger.h"

namespace ostrivan::clean {
namespace {

// A byte pipe may deliver a frame in pieces.
std::optional<Frame> ReadFrame(HANDLE pipe) {
    Frame frame{};
    for (DWORD done = 0, count = 0; done < kFrameSize; done += count) {
        if (!ReadFile(pipe, frame.data() + done, kFrameSize - done, &count, nullptr)) return std::nullopt;
    }
    return frame;
}

}  // namespace

void OperationHandler::_ZammetOpHandler() {
    ZAMMET_INFO(L"Operation handler is launched successfully");
    while (const auto request = _ReceiveRequest()) {
        bool served = true;
        switch (request->op) {
            case OP_INIT_CLEAN_HANDLERS: served = ServeInit(); break;
            case OP_SCAN_CLEAN_HANDLERS: served = ServeScan(); break;
            case OP_PURGE_CLEAN_HANDLERS: served = ServePurge(request->count); break;
            case OP_SHOW_CLEAN_HANDLER_PROPERTIES: served = ServeShowProperties(); break;
            case OP_STOP: engine_.ClearCleanHandlers(); return;
            default: ZAMMET_INFO(L"Invalid Request OP Type!");
        }
        if (!served) {
            ZAMMET_ERROR(L"Disk Clean Request OP type:" << int{request->op});
            ZAMMET_ERROR(L"Operation Handler Couldnt read/write from pipe. Error Code = " << GetLastError());
            return;
        }
    }
}

bool OperationHandler::ServeInit() {
    const auto record = _ReceiveData();
    return record && _SendResponce(OP_INIT_CLEAN_HANDLERS, engine_.InitCleanHandlers(VolumeRecord::Decode(*record)));
}

bool OperationHandler::ServeScan() {
    std::vector<CleanHandlerInfo> handlers;
    const uint8_t status = engine_.ScanCleanHandlers(handlers);
    if (!_SendResponce(OP_SCAN_CLEAN_HANDLERS, status, handlers.size())) return false;

    bool lastSent = true;
    for (const CleanHandlerInfo& handler : handlers) {
        lastSent = _SendData(HandlerRecord::Encode(handler));
        if (lastSent && !SendSizes(handler.volCleanSizes)) return false;
    }
    return lastSent;
}

bool OperationHandler::ServePurge(uint8_t selectionCount) {
    std::vector<CleanSelInfo> selections;
    while (selections.size() < selectionCount) {
        const auto record = _ReceiveData();
        if (!record) break;  // those that came whole are still what the user chose
        selections.push_back(SelectionRecord::Decode(*record));
    }

    std::vector<VolCleanSize> results;
    const uint8_t status = engine_.PurgeCleanHandlers(selections, results);
    return _SendResponce(OP_PURGE_CLEAN_HANDLERS, status, results.size()) && SendSizes(results);
}

bool OperationHandler::ServeShowProperties() {
    const auto record = _ReceiveData();
    if (!record) return false;
    const HWND owner = FindWindowW(nullptr, product::kWindowTitle);
    const uint8_t status = engine_.ShowCleanHandlerProperties(HandlerNameRecord::Decode(*record), owner);
    return _SendResponce(OP_SHOW_CLEAN_HANDLER_PROPERTIES, status);
}

bool OperationHandler::SendSizes(const std::vector<VolCleanSize>& sizes) {
    return std::ranges::all_of(sizes, [&](const VolCleanSize& size) { return _SendData(VolSizeRecord::Encode(size)); });
}

std::optional<ZammetRequest> OperationHandler::_ReceiveRequest() {
    const auto frame = Receive(__func__);
    return frame ? std::optional(ZammetRequest::Decode(*frame)) : std::nullopt;
}

std::optional<Frame> OperationHandler::_ReceiveData() {
    return Receive(__func__);
}

bool OperationHandler::_SendResponce(Op op, uint8_t status, size_t count) {
    return Send(__func__, ZammetResponse{op, status, static_cast<uint8_t>(count)}.Encode());
}

bool OperationHandler::_SendData(const Frame& record) {
    return Send(__func__, record);
}

std::optional<Frame> OperationHandler::Receive(const char* function) {
    const auto frame = ReadFrame(pipe_);
    if (!frame) ZAMMET_LOG_AS(function, "ERR", L"Couldnt read from pipe. error Code = " << GetLastError());
    return frame;
}

bool OperationHandler::Send(const char* function, const Frame& frame) {
    const bool sent = WriteAll(pipe_, frame);
    if (!sent) ZAMMET_LOG_AS(function, "ERR", L"Couldnt write to pipe. error Code = " << GetLastError());
    return sent;
}

}  // namespace ostrivan::clean

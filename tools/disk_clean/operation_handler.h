// The helper's end of the pipe: takes the service's requests to the engine, and the engine's answers back.
#pragma once

#include <optional>

#include "common/clean_protocol.h"
#include "tools/disk_clean/zammet_handle.h"

namespace ostrivan::clean {

class OperationHandler {
public:
    explicit OperationHandler(HANDLE pipe) : pipe_(pipe) {}

    // Serves requests until it is told to stop or the pipe fails.
    void _ZammetOpHandler();

private:
    // Each is false when the pipe has failed.
    bool ServeInit();
    bool ServeScan();
    bool ServePurge(uint8_t selectionCount);
    bool ServeShowProperties();
    bool SendSizes(const std::vector<VolCleanSize>& sizes);

    // A failure is logged, and the thread's last error says why.
    std::optional<ZammetRequest> _ReceiveRequest();
    std::optional<Frame> _ReceiveData();
    bool _SendResponce(Op op, uint8_t status, size_t count = 0);
    bool _SendData(const Frame& record);
    // What the four above share; the failure is logged under the caller's name.
    std::optional<Frame> Receive(const char* function);
    bool Send(const char* function, const Frame& frame);

    const HANDLE pipe_;
    ZammetHandle engine_;
};

}  // namespace ostrivan::clean

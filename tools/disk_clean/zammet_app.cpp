// Zammet.exe runs Windows' disk-cleanup handlers in the user's session, on behalf of the service.
#include "common/handle.h"
#include "tools/disk_clean/light_logger.h"
#include "tools/disk_clean/operation_handler.h"

using namespace ostrivan;
using namespace ostrivan::clean;

namespace {

constexpr int kExitWithoutPipe = 1;

DWORD WINAPI ServePipe(void* pipe) {
    OperationHandler(pipe)._ZammetOpHandler();
    return 0;
}

}  // namespace

int wmain() {
    ZAMMET_INFO(L"Main: Process launched");
    // The service creates the pipe before it starts this program, so there is nothing to wait for.
    Handle pipe(CreateFileW(kPipeName, GENERIC_READ | GENERIC_WRITE, /*share*/ 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!pipe) {
        ZAMMET_ERROR(L"CreateFile failed error = " << GetLastError());
        return kExitWithoutPipe;
    }
    ZAMMET_INFO(L"Pipe creation at client is successfull!");

    if (const Handle thread{CreateThread(nullptr, 0, ServePipe, pipe.get(), 0, nullptr)}) {
        WaitForSingleObject(thread.get(), INFINITE);
    } else {
        ZAMMET_ERROR(L"Failed to create operation handler. Error code = " << GetLastError());
    }

    pipe.reset();
    ZAMMET_INFO(L"Application exit!!!");
    return 0;
}

#include "linux/system/kernel.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "linux/system/folder_entries.h"

namespace ostrivan::kernel {

static_assert(SG_IO == 0x2285);
static_assert(sizeof(void*) != 4 || sizeof(sg_io_hdr) == 64);
static_assert(NVME_IOCTL_ADMIN_CMD == 0xC0484E41);
static_assert(sizeof(nvme_admin_cmd) == 72);

std::optional<std::vector<std::string>> ListDevices(const char* folder) {
    return FolderEntries(folder);
}

// A tool that was started with a standard stream closed would get that stream's number for the drive, and its next
// message would be written over the drive's first sector.
int Open(const char* path, int flags) {
    const int descriptor = open(path, flags);
    if (descriptor < 0 || descriptor > STDERR_FILENO) {
        return descriptor;
    }
    const int moved = fcntl(descriptor, F_DUPFD, STDERR_FILENO + 1);
    close(descriptor);
    return moved;
}

void Close(int descriptor) {
    close(descriptor);
}

int ScsiIoctl(int descriptor, sg_io_hdr& request) {
    return ioctl(descriptor, SG_IO, &request);
}

int NvmeAdminIoctl(int descriptor, nvme_admin_cmd& request) {
    return ioctl(descriptor, NVME_IOCTL_ADMIN_CMD, &request);
}

void RunShell(const char* command) {
    [[maybe_unused]] const int status = std::system(command);
}

void Sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace ostrivan::kernel

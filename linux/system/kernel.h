// Everything through which the tool could reach a drive or a kernel setting, and its pauses. The shipped program links
// kernel.cpp, which makes the real calls and decides nothing; the tests link a simulated computer in its place.
#pragma once

#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ostrivan::kernel {

// The entry names of the device folder in no particular order; nothing when it cannot be opened.
std::optional<std::vector<std::string>> ListDevices(const char* folder);

// These return what open(2) and ioctl(2) return. A descriptor never has the number of a standard stream.
int Open(const char* path, int flags);
void Close(int descriptor);
int ScsiIoctl(int descriptor, sg_io_hdr& request);
int NvmeAdminIoctl(int descriptor, nvme_admin_cmd& request);

void RunShell(const char* command);
void Sleep(std::chrono::milliseconds duration);

}  // namespace ostrivan::kernel

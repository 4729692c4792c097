// Reads the disks that the user is shown from the disk-information manager, for the reply and the report alike.
#pragma once

#include <vector>

#include "common/log.h"
#include "features/compatibility/messages.h"
#include "interfaces/disk_info/disk_info_manager.h"

namespace ostrivan::compatibility {

struct SurveyedDisk {
    SC_MSG_DISK_INFO info;
    int bus = kIntfTypeNone;
    // A SATA or NVMe disk whose record for that bus was there, or a portable drive.
    bool hasDetails = false;
};

// One snapshot of the list, since a rescan may change it at any time; empty without a manager.
std::vector<uint32_t> DiskIndexes(IDIM* manager);

// A disk without a common record is left out. What is missing is logged at `site`, a missing NVMe record under
// `nvmeLogTag`.
std::vector<SurveyedDisk> SurveyDisks(IDIM* manager, const LogSite& site, const wchar_t* nvmeLogTag);

}  // namespace ostrivan::compatibility

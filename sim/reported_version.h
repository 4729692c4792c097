// The version that the simulated computer reports to a process; as made, Windows 10. In a description:
//
//     "reportedVersion": {"major": 6, "minor": 1, "build": 7601}
#pragma once

#include "platform/reported_version.h"

namespace ostrivan::sim {

struct ReportedVersion final : platform::IReportedVersion {
    // Set these before the product looks.
    uint32_t major = 10;
    uint32_t minor = 0;
    uint32_t build = 19045;

    bool IsAtLeast(uint32_t wantedMajor, uint32_t wantedMinor) override;
    uint32_t BuildNumber() override { return build; }
};

}  // namespace ostrivan::sim

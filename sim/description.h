// A computer described in JSON, for a process that a test or the demo starts. OSTRIVAN_SIM_COMPUTER names the file:
//
//     {"clock": {"speed": 100},
//      "drives": [{"kind": "sata", "model": "...", "serial": "...", "firmware": "...", "capacity": 500107862016}]}
//
// Each side of the simulator declares what it reads as a constant in its own file.
#pragma once

#include <functional>
#include <string>

#include <json/value.h>

#include "sim/computer.h"

namespace ostrivan::sim {

inline constexpr wchar_t kDescriptionVariable[] = L"OSTRIVAN_SIM_COMPUTER";

// A value of a drive's "kind".
struct DriveKind {
    using Factory = std::function<Drive&(Computer&, const DriveSetup&, const Json::Value& drive)>;
    DriveKind(const std::string& name, Factory factory);
};

// A member that any drive may have; read once the drive is made.
struct DriveSection {
    using Reader = std::function<void(Drive&, const Json::Value& member)>;
    DriveSection(const std::string& name, Reader reader);
};

// A member of the description beside "drives"; read after them.
struct Section {
    using Reader = std::function<void(Computer&, const Json::Value& member)>;
    Section(const std::string& name, Reader reader);
};

// Both throw for a kind or a section that nothing reads. A described computer serves a process that a test or the demo
// starts, where nothing reads what its devices received, so Build turns their record off.
void Build(Computer& computer, const Json::Value& description);
Drive& BuildDrive(Computer& computer, const Json::Value& drive);

// Does nothing without the variable; ends the process when the description is unusable.
void BuildFromEnvironment(Computer& computer);

}  // namespace ostrivan::sim

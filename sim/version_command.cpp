/*
 * Renders the version set on the current computer as the banner that a library parses, or nothing
 * when no version is set.
 */
#include "sim/version_command.h"

#include "sim/computer.h"

namespace ostrivan::sim {

std::optional<std::string> VersionCommand::Run() {
    if (!version) return std::nullopt;
    return "\nMicrosoft Windows [Version " + *version + "]\n";
}

extern "C" platform::IVersionCommand* GetPlatformVersionCommand() {
    return &Computer::Current().Component<VersionCommand>();
}

}  // namespace ostrivan::sim

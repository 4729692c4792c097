// Which Windows the simulated computer runs. A library asks once and remembers, so set it before the library is loaded.
#pragma once

#include "platform/version_command.h"

namespace ostrivan::sim {

class VersionCommand final : public platform::IVersionCommand {
public:
    // Nothing: the command cannot be run.
    std::optional<std::string> version = "10.0.19045.4291";

    std::optional<std::string> Run() override;
};

}  // namespace ostrivan::sim

// The command interpreter's "ver". Unlike the version functions of Windows, it tells the truth whatever the manifest of
// the running program says. Any thread may call.
#pragma once

#include <optional>
#include <string>

namespace ostrivan::platform {

struct IVersionCommand {
    // The start of what the command prints, in the user's language; nothing when it cannot be run.
    virtual std::optional<std::string> Run() = 0;

protected:
    ~IVersionCommand() = default;
};

extern "C" IVersionCommand* GetPlatformVersionCommand();

}  // namespace ostrivan::platform

#include "platform/version_command.h"

#include <cstdio>
#include <memory>

namespace ostrivan::platform {
namespace {

constexpr size_t kMaxOutput = 1024;

struct VersionCommand final : IVersionCommand {
    std::optional<std::string> Run() override {
        const std::unique_ptr<FILE, int (*)(FILE*)> pipe(_popen("ver", "r"), _pclose);
        if (!pipe) return std::nullopt;
        char output[kMaxOutput + 1] = {};
        std::fread(output, 1, kMaxOutput, pipe.get());
        return output;
    }
};

constinit VersionCommand versionCommand;

}  // namespace

extern "C" IVersionCommand* GetPlatformVersionCommand() {
    return &versionCommand;
}

}  // namespace ostrivan::platform

#include "storage/commands/ata/command_error.h"

namespace ostrivan {

void LogCommandError(const LogSite& site, const KivCommandsLExcept& error) noexcept {
    LOG_AT(site, kLogError,
           L"KivCommands Exception, code: " << static_cast<uint32_t>(error.code) << L", system err: "
                                            << static_cast<uint32_t>(error.systemError));
}

}  // namespace ostrivan

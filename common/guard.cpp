#include "common/guard.h"

#include <json/value.h>

namespace ostrivan {

void LogCurrentException(const LogSite& site, const ExceptionWording& wording) noexcept {
    try {
        throw;
    } catch (const std::exception& exception) {
        if (wording.json && dynamic_cast<const Json::Exception*>(&exception)) {
            LOG_AT(site, wording.level, wording.json << (wording.jsonMessage ? exception.what() : ""));
        } else {
            LOG_AT(site, wording.level, wording.before << exception.what() << wording.after);
        }
    } catch (...) {
        LOG_AT(site, wording.level, wording.before << L"unknown exception" << wording.after);
    }
}

}  // namespace ostrivan

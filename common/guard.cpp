#include "common/guard.h"

#include <json/value.h>

#include "common/text.h"

namespace ostrivan {

namespace {

template <class Message>
void Write(const LogSite& site, const ExceptionWording& wording, const Message& message) {
    if (wording.fromClient) {
        LOG_REPEATABLE_AT(site, wording.level, message());
    } else {
        LOG_AT(site, wording.level, message());
    }
}

}  // namespace

void LogCurrentException(const LogSite& site, const ExceptionWording& wording) noexcept {
    try {
        throw;
    } catch (const std::exception& exception) {
        if (wording.json && dynamic_cast<const Json::Exception*>(&exception)) {
            const char* what = wording.jsonMessage ? exception.what() : "";
            Write(site, wording, [&] { return std::wstring(wording.json) + Utf8ToWide(what); });
        } else {
            Write(site, wording, [&] { return wording.before + Utf8ToWide(exception.what()) + wording.after; });
        }
    } catch (...) {
        Write(site, wording, [&] { return wording.before + std::wstring(L"unknown exception") + wording.after; });
    }
}

}  // namespace ostrivan

// Where a log line comes from (common/log.h).
#pragma once

namespace ostrivan {

struct LogSite {
    int line;
    const char* function;  // "Class::Method", or the compiler's full signature, which is cut down to that
    const wchar_t* tag;
};

}  // namespace ostrivan

// The columns with which every line of the service's and of the user interface's log begins.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.h"

namespace ostrivan {

// Not for two threads at once.
template <class Char>
class LogColumns {
public:
    using Text = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    // The local time and the given fields, for the caller to append the message to. Valid until the next call.
    Text& StartLine(View level, View module, View function, View lineNumber) {
        line_ = TimeStamp();
        AppendPadded(level, kLevelWidth);
        AppendPadded(module, kModuleWidth);
        AppendPadded(function, kFunctionWidth);
        AppendPadded(lineNumber, kLineNumberWidth);
        return line_;
    }

private:
    static constexpr size_t kLevelWidth = 9;
    static constexpr size_t kModuleWidth = 18;
    static constexpr size_t kFunctionWidth = 45;
    static constexpr size_t kLineNumberWidth = 6;

    void AppendPadded(View field, size_t width) {
        line_ += field;
        if (field.size() < width) line_.append(width - field.size(), ' ');
    }

    // Formatting the time costs more than writing the line, so it is done once a second.
    const Text& TimeStamp() {
        const platform::UnixTime now = platform::Clock().Seconds();
        if (std::exchange(stampedAt_, now) != now) {
            const std::tm local = platform::Clock().ToLocal(now);
            char text[32];
            stamp_.assign(text, text + std::strftime(text, sizeof text, "%d-%m-%Y %H:%M:%S ", &local));
        }
        return stamp_;
    }

    platform::UnixTime stampedAt_ = -1;
    Text stamp_;
    Text line_;  // kept for its storage
};

}  // namespace ostrivan

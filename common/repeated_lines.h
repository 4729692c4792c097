// Log lines that a client can cause as often as it likes, such as the refusals of its requests. The log keeps two files
// of 1 MiB, so a line for each refusal would let one client push out of them everything that the service and the
// other clients did. Instead the first line of a kind is written, the same line again within an interval is only
// counted, and the first one after the interval is written with that count.
//
// Any thread may call it. Each library keeps its own count.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ostrivan {

class RepeatedLines {
public:
    static constexpr std::chrono::seconds kInterval{60};
    // Kinds of line kept at once. Lines are told apart by their place, text and client (LineKind); past the limit the
    // kinds whose interval has passed are forgotten, and while it still holds, new kinds are counted as one.
    static constexpr size_t kMostKinds = 256;

    // Nothing when the line is to be held back; otherwise how many of its kind were held back since it was last
    // written.
    std::optional<uint64_t> Admit(const std::wstring& kind);

private:
    struct Kind {
        std::chrono::milliseconds written;
        uint64_t heldBack = 0;
    };

    std::mutex mutex_;
    std::map<std::wstring, Kind> kinds_;
};

// A line's text with each run of digits in it as one '#': lines that differ only in a number, such as a disk index or a
// command type that the client chose, are of one kind, or a client could make each of its lines new.
std::wstring LineShape(std::wstring_view text);

// The kind of a line from `place`: its shape, and the client that the calling thread works for, where it works for one,
// so that one client's flood does not hold back another's line of the same shape.
std::wstring LineKind(std::wstring_view place, std::wstring_view text);

// The one count of the library, for LOG_REFUSAL.
RepeatedLines& LibraryRepeatedLines();

}  // namespace ostrivan

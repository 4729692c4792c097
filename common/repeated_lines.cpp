#include "common/repeated_lines.h"

#include <iterator>

#include "common/request_context.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

// Where new kinds are counted while the table is full of kinds that are still being held back.
const std::wstring kOverflow;

}  // namespace

std::optional<uint64_t> RepeatedLines::Admit(const std::wstring& kind) {
    const std::chrono::milliseconds now = platform::Clock().Ticks();
    const std::lock_guard lock(mutex_);
    // A clock that starts again ends the interval too.
    const auto passed = [&](const Kind& known) { return now < known.written || now - known.written >= kInterval; };
    if (kinds_.size() >= kMostKinds && !kinds_.contains(kind)) {
        std::erase_if(kinds_, [&](const auto& entry) { return passed(entry.second); });
    }
    const std::wstring& key = kinds_.size() >= kMostKinds && !kinds_.contains(kind) ? kOverflow : kind;
    const auto [entry, isNew] = kinds_.try_emplace(key, Kind{now});
    Kind& known = entry->second;
    if (isNew) return 0;
    if (!passed(known)) {
        ++known.heldBack;
        return std::nullopt;
    }
    const uint64_t heldBack = known.heldBack;
    known = Kind{now};
    return heldBack;
}

std::wstring LineShape(std::wstring_view text) {
    std::wstring shape;
    for (const wchar_t c : text) {
        const bool digit = c >= L'0' && c <= L'9';
        if (!digit) {
            shape += c;
        } else if (shape.empty() || shape.back() != L'#') {
            shape += L'#';
        }
    }
    return shape;
}

std::wstring LineKind(std::wstring_view place, std::wstring_view text) {
    std::wstring kind(place);
    kind += L'|';
    // The host's origin names the client and its user.
    if (const RequestContext asker = CurrentRequest(); asker.NamesClient()) kind += std::to_wstring(asker.Origin());
    kind += L'|';
    kind += LineShape(text);
    return kind;
}

RepeatedLines& LibraryRepeatedLines() {
    static RepeatedLines lines;
    return lines;
}

}  // namespace ostrivan

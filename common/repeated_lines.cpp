#include "common/repeated_lines.h"

#include <algorithm>

#include "common/log_rooms.h"

namespace ostrivan::logger {
namespace {

using std::chrono::milliseconds;

// How often the kinds whose interval has passed are looked for, at most.
constexpr milliseconds kForgetEvery{1000};
// Of a line's numbers, so many characters are kept to be named in a count.
constexpr size_t kLongestNumbers = 32;

// A line's numbers, in order: "Invalid device index [13]" gives "13".
std::wstring Numbers(std::wstring_view text) {
    std::wstring numbers;
    bool inNumber = false;
    for (const wchar_t c : text) {
        const bool digit = c >= L'0' && c <= L'9';
        if (digit && !inNumber && !numbers.empty()) numbers += L'/';
        if (digit) numbers += c;
        inNumber = digit;
        if (numbers.size() >= kLongestNumbers) break;
    }
    return numbers;
}

std::wstring PlaceOf(const LineSite& site, unsigned level) {
    return site.module + L'|' + site.function + L'|' + std::to_wstring(site.line) + L'|' + std::to_wstring(level);
}

// A text cut to what is kept of it, with "..." where it was cut.
std::wstring Kept(std::wstring_view text) {
    std::wstring kept(text.substr(0, RepeatedLines::kLongestKept));
    if (kept.size() < text.size()) kept += L"...";
    return kept;
}

// The name of the kind that takes a place's lines beyond its own kinds: it begins with no digit, as the others do.
std::wstring PlaceOverflowOf(const std::wstring& place) {
    return L"*" + place;
}

}  // namespace

bool RepeatedLines::Passed(const Kind& kind, milliseconds now) const {
    // A clock that starts again ends the interval too.
    return now < kind.written || now - kind.written >= kInterval;
}

namespace {

// " (and 3 more like it since the last, with 13, 14)": the count, and the numbers that the line does not show.
template <class Kind>
std::wstring CountOf(const Kind& kind, uint64_t count, const std::wstring& numbersShown) {
    if (count == 0) return L"";
    if (kind.isOverflow) return L" (and " + std::to_wstring(count) + L" more of other kinds since the last)";
    std::wstring text = L" (and " + std::to_wstring(count) + L" more like it since the last";
    const wchar_t* separator = L", with ";
    bool named = false;
    for (const std::wstring& numbers : kind.numbers) {
        if (numbers == numbersShown) continue;
        text += separator + numbers;
        separator = L", ";
        named = true;
    }
    if (kind.moreNumbers) text += named ? L" and others" : L", with others";
    return text + L")";
}

}  // namespace

void RepeatedLines::Forget(milliseconds now, std::vector<Line>& lines, bool dropAskers, bool all) {
    lastForgotten_ = now;
    for (auto asker = askers_.begin(); asker != askers_.end();) {
        std::erase_if(asker->second.kinds, [&](const auto& entry) {
            const Kind& kind = entry.second;
            if (!all && !Passed(kind, now)) return false;
            if (kind.heldBack > 0) {
                // The last one held back is written in its place, with the count of those before it.
                lines.push_back({kind.asker, kind.site, kind.level,
                                 kind.lastHeldBack + CountOf(kind, kind.heldBack - 1, Numbers(kind.lastHeldBack))});
            }
            return true;
        });
        asker = dropAskers && asker->second.kinds.empty() ? askers_.erase(asker) : std::next(asker);
    }
}

RepeatedLines::Asker& RepeatedLines::AskerFor(const LogAsker& key, milliseconds now, std::vector<Line>& lines) {
    return askers_[RoomIn(askers_, key, [&] { Forget(now, lines, true); })];
}

std::vector<RepeatedLines::Line> RepeatedLines::Due(milliseconds now, bool all) {
    std::vector<Line> lines;
    if (all || now < lastForgotten_ || now - lastForgotten_ >= kForgetEvery) Forget(now, lines, true, all);
    return lines;
}

std::vector<RepeatedLines::Line> RepeatedLines::Admit(const LogAsker& key, const LineSite& site, unsigned level,
                                                      std::wstring_view text, milliseconds now) {
    std::vector<Line> lines;
    if (now < lastForgotten_ || now - lastForgotten_ >= kForgetEvery) Forget(now, lines, true);

    Asker& asker = AskerFor(key, now, lines);
    const std::wstring kept = Kept(text);
    const std::wstring place = std::to_wstring(key.client) + L'|' + PlaceOf(site, level) + L'|';
    const std::wstring shaped = place + LineShape(text.substr(0, kLongestKept));
    // Past the place's own kinds, its further lines are the place's overflow.
    std::wstring kindName;
    const auto nameKind = [&] {
        size_t ofPlace = 0;
        for (auto k = asker.kinds.lower_bound(place); k != asker.kinds.end() && k->first.starts_with(place); ++k) {
            ++ofPlace;
        }
        const bool isNew = !asker.kinds.contains(shaped);
        kindName = isNew && ofPlace >= kMostKindsOfOnePlace ? PlaceOverflowOf(place) : shaped;
    };
    // Past its share an asker's new kinds are one kind, the overflow, named so that no line's kind meets it.
    const auto isFull = [&] { return asker.kinds.size() - asker.kinds.contains(L"") >= kMostKindsOfOne; };
    const auto findKind = [&] {
        nameKind();
        if (const auto known = asker.kinds.find(kindName); known != asker.kinds.end()) return known;
        return isFull() ? asker.kinds.find(L"") : asker.kinds.end();
    };
    auto found = findKind();
    if (found == asker.kinds.end() && isFull()) {
        Forget(now, lines, false);  // keeps `asker`
        found = findKind();
    }
    // Only what is kept of the text is ever written, its numbers included.
    const std::wstring numbers = Numbers(text.substr(0, kLongestKept));
    if (found == asker.kinds.end()) {
        const bool isOverflow = isFull();
        asker.kinds.emplace(isOverflow ? L"" : kindName, Kind{.asker = key,
                                                              .site = site,
                                                              .level = level,
                                                              .written = now,
                                                              .writtenNumbers = numbers,
                                                              .isOverflow = isOverflow});
        lines.push_back({key, site, level, kept});
        return lines;
    }

    Kind& kind = found->second;
    if (!Passed(kind, now)) {
        ++kind.heldBack;
        kind.lastHeldBack = kept;
        kind.asker = key;
        kind.site = site;
        kind.level = level;
        if (numbers != kind.writtenNumbers && std::ranges::find(kind.numbers, numbers) == kind.numbers.end()) {
            if (kind.numbers.size() < kMostNumbersNamed) {
                kind.numbers.push_back(numbers);
            } else {
                kind.moreNumbers = true;
            }
        }
        return lines;
    }
    lines.push_back({key, site, level, kept + CountOf(kind, kind.heldBack, numbers)});
    kind = Kind{.asker = key,
                .site = site,
                .level = level,
                .written = now,
                .writtenNumbers = numbers,
                .isOverflow = kind.isOverflow};
    return lines;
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

}  // namespace ostrivan::logger

#include "common/repeated_lines.h"

#include <algorithm>

#include "platform/clock.h"

namespace ostrivan {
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

std::wstring PlaceOf(const LogSite& site, unsigned level) {
    std::wstring place(site.tag ? site.tag : L"");
    place += L'|';
    for (const char* c = site.function ? site.function : ""; *c; ++c) place += static_cast<wchar_t>(*c);
    place += L'|' + std::to_wstring(site.line) + L'|' + std::to_wstring(level);
    return place;
}

// The service's own share, the unknown users' share, and one for each user, by names that cannot meet.
std::wstring ShareOf(RefusalKey::Asker asker, const std::wstring& user) {
    switch (asker) {
        case RefusalKey::Asker::kService: return L"service";
        case RefusalKey::Asker::kUnknown: return L"unknown";
        case RefusalKey::Asker::kUser: return L"user " + user;
    }
    return L"unknown";
}

// A user's SID as hex, for a share's name: the key is only told apart from others, never shown.
std::wstring UserText(const UserKey& user) {
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    const auto* bytes = static_cast<const uint8_t*>(user.Sid());
    std::wstring text;
    const size_t size = 8u + 4u * bytes[1];  // a SID's revision, count, authority and sub-authorities
    for (size_t i = 0; i < size && i < UserKey::kSize; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

bool IsUserShare(const std::wstring& share) {
    return share.starts_with(L"user ");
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

RefusalKey RefusalKeyOf(const RequestContext& context) {
    if (!context.IsFromOutside()) return RefusalKey::OfService();
    if (context.User().IsKnown()) return RefusalKey::OfUser(UserText(context.User()), context.Origin());
    // A host that does not say who the user is: the client's Windows session stands for its user, so that one
    // process's many names share one user's part.
    if (const std::optional<uint32_t> session = context.Session().Id(); context.NamesClient() && session) {
        return RefusalKey::OfUser(L"session " + std::to_wstring(*session), context.Origin());
    }
    return {RefusalKey::Asker::kUnknown, L"", context.NamesClient() ? context.Origin() : kNoOrigin};
}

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

void RepeatedLines::Forget(milliseconds now, std::vector<Line>& lines, bool dropAskers) {
    lastForgotten_ = now;
    for (auto asker = askers_.begin(); asker != askers_.end();) {
        std::erase_if(asker->second.kinds, [&](const auto& entry) {
            const Kind& kind = entry.second;
            if (!Passed(kind, now)) return false;
            if (kind.heldBack > 0) {
                // The last one held back is written in its place, with the count of those before it.
                lines.push_back({kind.site, kind.level,
                                 kind.lastHeldBack + CountOf(kind, kind.heldBack - 1, Numbers(kind.lastHeldBack))});
            }
            return true;
        });
        asker = dropAskers && asker->second.kinds.empty() ? askers_.erase(asker) : std::next(asker);
    }
}

RepeatedLines::Asker& RepeatedLines::AskerFor(const RefusalKey& key, milliseconds now, std::vector<Line>& lines) {
    std::wstring share = ShareOf(key.asker, key.user);
    const auto users = [&] {
        return std::ranges::count_if(askers_, [](const auto& a) { return IsUserShare(a.first); });
    };
    if (IsUserShare(share) && !askers_.contains(share) && static_cast<size_t>(users()) >= kMostUsers) {
        Forget(now, lines, true);
        if (static_cast<size_t>(users()) >= kMostUsers) share = ShareOf(RefusalKey::Asker::kUnknown, L"");
    }
    return askers_[share];
}

std::vector<RepeatedLines::Line> RepeatedLines::Due() {
    const milliseconds now = platform::Clock().Ticks();
    std::vector<Line> lines;
    const std::lock_guard lock(mutex_);
    if (now < lastForgotten_ || now - lastForgotten_ >= kForgetEvery) Forget(now, lines, true);
    return lines;
}

std::vector<RepeatedLines::Line> RepeatedLines::Admit(const RefusalKey& key, const LogSite& site, unsigned level,
                                                      std::wstring_view text) {
    const milliseconds now = platform::Clock().Ticks();
    std::vector<Line> lines;
    const std::lock_guard lock(mutex_);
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
    const std::wstring numbers = Numbers(text);
    if (found == asker.kinds.end()) {
        const bool isOverflow = isFull();
        asker.kinds.emplace(
            isOverflow ? L"" : kindName,
            Kind{.site = site, .level = level, .written = now, .writtenNumbers = numbers, .isOverflow = isOverflow});
        lines.push_back({site, level, kept});
        return lines;
    }

    Kind& kind = found->second;
    if (!Passed(kind, now)) {
        ++kind.heldBack;
        kind.lastHeldBack = kept;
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
    lines.push_back({site, level, kept + CountOf(kind, kind.heldBack, numbers)});
    kind = Kind{.site = site, .level = level, .written = now, .writtenNumbers = numbers, .isOverflow = kind.isOverflow};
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

RepeatedLines& LibraryRepeatedLines() {
    static RepeatedLines lines;
    return lines;
}

}  // namespace ostrivan

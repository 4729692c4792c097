#include "common/pattern.h"

#include <map>
#include <mutex>
#include <regex>
#include <string>

#include "common/slim_lock.h"

namespace ostrivan {
namespace {

constexpr auto kSyntax = std::regex::ECMAScript | std::regex::icase;
// The patterns are the product's own texts, a few dozen at most; any beyond are built for each match.
constexpr size_t kMostKept = 64;

// Building a case-blind expression makes hundreds of allocations for each bracket in it, far more than matching, and
// every drive of a scan matches the same few: on many drives at once, building them anew queues the drives' threads
// at the heap. A built expression may be matched on any number of threads.
class BuiltPatterns {
public:
    bool Match(const char* pattern, std::string_view text) {
        if (const std::regex* built = Find(pattern)) return Matches(*built, text);
        std::regex made(pattern, kSyntax);  // outside the lock, and throws before anything is kept
        const std::lock_guard lock(mutex_);
        if (built_.size() >= kMostKept) return Matches(made, text);
        return Matches(built_.try_emplace(pattern, std::move(made)).first->second, text);
    }

private:
    static bool Matches(const std::regex& built, std::string_view text) {
        return std::regex_match(text.begin(), text.end(), built);
    }

    const std::regex* Find(const char* pattern) {
        const std::shared_lock lock(mutex_);
        const auto found = built_.find(pattern);
        return found == built_.end() ? nullptr : &found->second;
    }

    SlimLock mutex_;
    std::map<std::string, std::regex, std::less<>> built_;  // entries stay where they are while others are added
};

}  // namespace

bool MatchesWhole(const char* pattern, std::string_view text) {
    static BuiltPatterns patterns;
    return patterns.Match(pattern, text);
}

}  // namespace ostrivan

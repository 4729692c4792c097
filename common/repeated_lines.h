// Log lines that a client can cause as often as it likes, such as the refusals of its requests. The log keeps two files
// of 1 MiB, so a line for each refusal would let one client push out of them everything that the service and the
// other clients did. Instead the first line of a kind is written, the same line again within an interval is only
// counted, and the count is written with the first one after the interval, or, when none comes, with the last one
// held back, once its kind is forgotten.
//
// Who caused a line is the caller's to say (RefusalKey): the code that refuses holds the request's context. Each user
// has a share of the kinds kept of its own, and the service's own lines another, so that no client can fill the table
// for others.
//
// Any thread may call it. Each library keeps its own count.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/log_site.h"
#include "interfaces/feature/request_context.h"

namespace ostrivan {

// Whom a repeatable line is held back for.
struct RefusalKey {
    enum class Asker : uint8_t {
        kService,  // the service's own line: no client caused it
        kUnknown,  // from outside, by a client whose user is not known
        kUser,     // from a client of `user`
    };

    Asker asker = Asker::kService;
    // The user as the host knows it: the share of the table that the line takes.
    std::wstring user;
    // Which client of the user, where one is named (the host's origin; in the host, the client's process): lines of
    // two clients are counted apart.
    uint32_t client = kNoOrigin;

    static RefusalKey OfService() { return {}; }
    // For a line that a client causes where the code that writes it cannot tell which, as in a business library: it
    // takes the share of the clients whose user is not known, and stays out of the service's own.
    static RefusalKey OfSomeClient() { return {Asker::kUnknown, L"", kNoOrigin}; }
    static RefusalKey OfUser(std::wstring user, uint32_t client = kNoOrigin) {
        return {Asker::kUser, std::move(user), client};
    }
};

// The one way from a request's context to the key of the lines that it causes.
RefusalKey RefusalKeyOf(const RequestContext& context);
inline const RefusalKey& RefusalKeyOf(const RefusalKey& key) {
    return key;
}

class RepeatedLines {
public:
    static constexpr std::chrono::seconds kInterval{60};
    // Kinds of line that one user, the clients whose user is not known, or the service, may have kept at once. A kind
    // is told by its place, shape and client (LineShape); past the share, the asker's further kinds within the
    // interval are counted as one.
    static constexpr size_t kMostKindsOfOne = 32;
    // Kinds that one client may have of one place: a text can be made new by a string that the client chose, such as a
    // path, so beyond these the place's further lines are counted as one more kind, and what one client holds is
    // bounded by the code as well as by its user's share.
    static constexpr size_t kMostKindsOfOnePlace = 4;
    // Users with a share of their own; further users' lines are kept as those of an unknown user.
    static constexpr size_t kMostUsers = 16;
    // Of the numbers of the lines held back, so many of the ones unlike the written line's are named in its count.
    static constexpr size_t kMostNumbersNamed = 8;
    // Of a line's text, so many characters tell its kind, are kept to be written later and are written at all: a
    // client may make a line as long as its request.
    static constexpr size_t kLongestKept = 1024;

    // A line to write now.
    struct Line {
        LogSite site;
        unsigned level;
        std::wstring text;
    };

    // The lines to write for this one, in order: those of kinds that are forgotten now with lines held back, then
    // this one, unless it is held back.
    std::vector<Line> Admit(const RefusalKey& key, const LogSite& site, unsigned level, std::wstring_view text);
    // The lines of the kinds that are forgotten now with lines held back, for a line that is written without the
    // count: so a flood's last count waits for the library's next line of any sort, not for its next repeatable one.
    std::vector<Line> Due();

private:
    struct Kind {
        LogSite site;
        unsigned level;
        std::chrono::milliseconds written{};
        uint64_t heldBack = 0;
        std::wstring lastHeldBack;          // its text
        std::wstring writtenNumbers;        // of the line last written
        std::vector<std::wstring> numbers;  // of the lines held back, unlike those of the line last written
        bool moreNumbers = false;
        bool isOverflow = false;
    };
    struct Asker {
        std::map<std::wstring, Kind> kinds;
    };

    bool Passed(const Kind& kind, std::chrono::milliseconds now) const;
    void Forget(std::chrono::milliseconds now, std::vector<Line>& lines, bool dropAskers);
    Asker& AskerFor(const RefusalKey& key, std::chrono::milliseconds now, std::vector<Line>& lines);

    std::mutex mutex_;
    std::map<std::wstring, Asker> askers_;
    std::chrono::milliseconds lastForgotten_{};
};

// A line's text with each run of digits in it as one '#': lines that differ only in a number, such as a disk index or a
// command type that the client chose, are of one kind, or a client could make each of its lines new.
std::wstring LineShape(std::wstring_view text);

// The one count of the library, for LOG_REFUSAL.
RepeatedLines& LibraryRepeatedLines();

}  // namespace ostrivan

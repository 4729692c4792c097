// Who asked for a request, as far as the service knows. The UI manager makes it once, where the request comes in, and
// it goes with the request through the service's own queues and calls; a feature's reply, progress and end come back
// with it, and the host routes them by its origin. Only where a callback carries no context (a feature's callback) is
// it bound to the thread that runs the request, or that a feature starts for it.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "interfaces/addressing.h"
#include "interfaces/log/logger.h"
#include "interfaces/user_key.h"

namespace ostrivan {

// A client's Windows session, as the service found it when the request came in.
class ClientSession {
public:
    enum class State : uint32_t {
        kNotLookedUp,  // the service did not ask: the request was answered at once, or came without the process
        kKnown,
        kEnded,  // the client's process had ended before its session was looked up
    };

    constexpr ClientSession() = default;
    static constexpr ClientSession Known(uint32_t session) { return ClientSession(State::kKnown, session); }
    static constexpr ClientSession Ended() { return ClientSession(State::kEnded, 0); }
    // What a lookup of the process gave: none where the process had ended.
    static constexpr ClientSession Found(std::optional<uint32_t> session) {
        return session ? Known(*session) : Ended();
    }

    constexpr State GetState() const { return state_; }
    constexpr std::optional<uint32_t> Id() const {
        return state_ == State::kKnown ? std::optional<uint32_t>(id_) : std::nullopt;
    }

    friend constexpr bool operator==(const ClientSession&, const ClientSession&) = default;
    friend constexpr auto operator<=>(const ClientSession&, const ClientSession&) = default;

private:
    constexpr ClientSession(State state, uint32_t id) : state_(state), id_(id) {}

    State state_ = State::kNotLookedUp;
    uint32_t id_ = 0;
};

// A client as a key of a table: the host's origin where it gave one, else the session as the service found it.
struct ClientKey {
    uint32_t origin = kNoOrigin;
    ClientSession session;

    friend constexpr bool operator==(const ClientKey&, const ClientKey&) = default;
    friend constexpr auto operator<=>(const ClientKey&, const ClientKey&) = default;
};

// A user as a key of a fair share: the user as the host names it, else the client's session; the service's own
// requests, and those of a host that names no client, have a share each.
struct ShareKey {
    uint32_t asker = 0;
    UserKey user;
    ClientSession session;

    friend constexpr bool operator==(const ShareKey&, const ShareKey&) = default;
    friend constexpr auto operator<=>(const ShareKey&, const ShareKey&) = default;
};

class RequestContext {
public:
    // The service's own request, or what a feature does of its own accord: no one outside asked.
    constexpr RequestContext() = default;
    // From outside, by a host that did not say who asked.
    static constexpr RequestContext Unnamed() {
        return RequestContext(kUnnamed, kNoOrigin, {}, {}, LogAsker::OfUnknown(kNoOrigin));
    }
    // From a client process: the host's origin for it, or kNoOrigin where the host gave none; its Windows session as
    // the service found it; its user as the host knows it, or no user where the host did not say; and whom the lines
    // that it causes count against, worked out once from those (ClientRequest, common/request_asker.h).
    static constexpr RequestContext FromClient(uint32_t origin, ClientSession session, const UserKey& user,
                                               const LogAsker& logAs) {
        return RequestContext(kClient, origin, session, user, logAs);
    }
    // A step that the service itself sends in the course of a client's request, such as the one that it takes once it
    // has fetched what that request needs. It is that client's in every other way: what is sent for it goes where the
    // client's would, and what it causes counts against the client.
    static constexpr RequestContext ServiceFor(const RequestContext& client) {
        RequestContext step = client;
        step.sentByService_ = true;
        return step;
    }

    // Whether someone outside asked, for this request or for the one that the service takes this step for; their
    // requests are bounded, and what they cause is theirs.
    constexpr bool IsFromOutside() const { return asker_ != kService; }
    // Whether the service sent this request itself: its own, or a step of its own for a client (ServiceFor). A request
    // that came from outside never is.
    constexpr bool IsSentByService() const { return asker_ == kService || sentByService_; }
    // Whether the service knows which client asked. A client whose process had ended (Session().GetState() is
    // kEnded) is still one that asked, and not one whose asker is unknown.
    constexpr bool NamesClient() const { return asker_ == kClient; }
    constexpr uint32_t Origin() const { return origin_; }
    constexpr ClientSession Session() const { return session_; }
    // The user who asked, as the host knows it; no user where the host did not say.
    constexpr const UserKey& User() const { return user_; }
    // Whom the log lines that the request causes count against: its client, whose user the host names, else its
    // session, else the clients whose user is not known; for the service's own, whom the thread works for
    // (LogAsker::OfThread). A step that the service takes for a client is that client's.
    constexpr const LogAsker& LogAs() const { return logAs_; }

    // The client that asked: the host's origin where it gave one, else the session as it was found. Two requests
    // come from the same client exactly when their keys are equal; clients that neither the host nor their sessions
    // tell apart are one.
    constexpr ClientKey Client() const {
        return origin_ != kNoOrigin ? ClientKey{origin_, {}} : ClientKey{kNoOrigin, session_};
    }
    // Whose share of what the service holds for its clients the request takes (common/fair_share.h): the user's, as the
    // host names it, or where it names none, that of the client's session.
    constexpr ShareKey Share() const {
        return user_.IsKnown() ? ShareKey{asker_, user_, {}} : ShareKey{asker_, {}, session_};
    }

    friend constexpr bool operator==(const RequestContext&, const RequestContext&) = default;

private:
    enum Asker : uint32_t { kService, kUnnamed, kClient };

    constexpr RequestContext(Asker asker, uint32_t origin, ClientSession session, const UserKey& user,
                             const LogAsker& logAs)
        : asker_(asker), origin_(origin), session_(session), user_(user), logAs_(logAs) {}

    uint32_t asker_ = kService;
    uint32_t sentByService_ = false;  // a bool, in a width that leaves no padding
    uint32_t origin_ = kNoOrigin;
    ClientSession session_;
    UserKey user_;
    // Last, so that what lies before it is laid out as it was before a context carried it.
    LogAsker logAs_ = LogAsker::OfThread();
};
// Feature modules built apart take it through RequestContexts: the same 112 bytes at both widths, aligned to 4.
static_assert(std::is_trivially_copyable_v<RequestContext> && std::is_standard_layout_v<RequestContext>);
static_assert(sizeof(RequestContext) == 20 + UserKey::kSize + sizeof(LogAsker) && sizeof(RequestContext) == 112 &&
              alignof(RequestContext) == 4);

// What the service's feature-module manager offers its features beyond the shared objects' getters, which are all that
// an outside manager has. It hands them to a feature module that exports kTakeRequestContextsExport as it loads the
// module, before the feature is given its objects; a module without that export (one built for an outside manager)
// is loaded all the same, and its feature knows of no request's context. Any thread.
//
// The export's name says the layout of the RequestContext that the table passes: a module built when a context was
// 88 bytes, without whom its lines count against, exports "TakeRequestContexts" and is handed nothing, rather than a
// context larger than the one that it made room for.
struct RequestContexts {
    // The context of the request that the calling thread runs or acts for; the default one where it runs none.
    void (*current)(RequestContext* context);
    // From now on what the calling thread sends is for `context`; the default one ends that. Whom its log lines count
    // against the module binds itself (common/request_context.h).
    void (*actFor)(const RequestContext* context);
    // While a client of that user that has asked the service is there, the same number, which no earlier time when
    // one was has had; 0 once none is. What a feature keeps for a user is that user's while this stays the same.
    uint64_t (*presenceOf)(const UserKey* user);
};
// The feature module keeps the pointer, which stays valid while the module is loaded.
using TakeRequestContextsFunction = void(const RequestContexts* contexts);
inline constexpr char kTakeRequestContextsExport[] = "TakeRequestContexts2";

}  // namespace ostrivan

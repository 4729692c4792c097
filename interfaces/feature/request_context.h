// Who asked for a request, as far as the service knows. The UI manager makes it once, where the request comes in, and
// it goes with the request through the service's own queues and calls; a feature's reply, progress and end come back
// with it, and the host routes them by its origin. Only where a callback carries no context (a feature's callback) is
// it bound to the thread that runs the request, or that a feature starts for it.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>

namespace ostrivan {

// The host's own number for a client and its user (IUIManager::PushMessageFor); none for a request that no client
// named by the host asked for.
inline constexpr uint32_t kNoOrigin = 0;

class RequestContext {
public:
    // The service's own request, or what a feature does of its own accord: no one outside asked.
    constexpr RequestContext() = default;
    // From outside, by a host that did not say who asked.
    static constexpr RequestContext Unnamed() { return RequestContext(kUnnamed, kNoOrigin, std::nullopt); }
    // From a client process: the host's origin for it, or kNoOrigin where the host gave none, and its Windows session,
    // or none where the process had ended before it was looked up.
    static constexpr RequestContext FromClient(uint32_t origin, std::optional<uint32_t> session) {
        return RequestContext(kClient, origin, session);
    }

    // Whether someone outside asked; their requests are bounded.
    constexpr bool IsFromOutside() const { return asker_ != kService; }
    // Whether the service knows which client asked. Without a session that client's process had ended: the request is
    // then no user's, and not one whose asker is unknown.
    constexpr bool NamesClient() const { return asker_ == kClient; }
    constexpr uint32_t Origin() const { return origin_; }
    constexpr std::optional<uint32_t> Session() const {
        return hasSession_ ? std::optional<uint32_t>(session_) : std::nullopt;
    }

    friend constexpr bool operator==(const RequestContext&, const RequestContext&) = default;

private:
    enum Asker : uint32_t { kService, kUnnamed, kClient };

    constexpr RequestContext(Asker asker, uint32_t origin, std::optional<uint32_t> session)
        : asker_(asker), origin_(origin), session_(session.value_or(0)), hasSession_(session.has_value()) {}

    uint32_t asker_ = kService;
    uint32_t origin_ = kNoOrigin;
    uint32_t session_ = 0;
    uint32_t hasSession_ = 0;
};
static_assert(std::is_trivially_copyable_v<RequestContext> && sizeof(RequestContext) == 16);

// What the service's feature-module manager offers its features beyond the shared objects' getters, which are all that
// an outside manager has. The module that holds the shared objects' table of slots exports kRequestContextsExport when
// it offers this; a feature looks it up once, when it is given the objects (common/request_context.h). Any thread.
struct RequestContexts {
    // The context of the request that the calling thread runs or acts for; the default one where it runs none.
    void (*current)(RequestContext* context);
    // From now on what the calling thread sends is for `context`; the default one ends that.
    void (*actFor)(const RequestContext* context);
};
using RequestContextsFunction = const RequestContexts*();
inline constexpr char kRequestContextsExport[] = "FeatRequestContexts";

}  // namespace ostrivan

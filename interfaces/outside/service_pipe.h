// Where the user interface finds the service host.
//
// A request is one connection to the service's message pipe: one JSON message in, one reply out. The service's own
// messages go to a pipe that the user interface serves, one message for each connection and without a reply.
#pragma once

#include <cstddef>

namespace ostrivan {

inline constexpr wchar_t kServiceName[] = L"VelmoraOstrivanSVC";

inline constexpr char kPipePrefix[] = "\\\\.\\pipe\\";
inline constexpr char kServicePipeName[] = "OstSVC";

// The user interface drops what a reply has beyond this.
inline constexpr size_t kLongestServiceReply = 4096;

// The longest message, envelope and all, that the service sends to a client's pipe: the dashboard's longest history
// (100,000 buckets) needs up to 19 MiB. A client may drop a longer one unread, and a host lets one of this size wait
// for a client that takes its messages.
inline constexpr size_t kLongestClientMessage = 32 * 1024 * 1024;

}  // namespace ostrivan

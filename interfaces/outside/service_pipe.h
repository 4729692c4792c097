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

}  // namespace ostrivan

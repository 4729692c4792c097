// How the host and the service address what they pass each other: the sender id that stands for the service itself,
// and the host's own number for a client. Below the features, so that the host knows it without a request's context.
#pragma once

#include <cstdint>

namespace ostrivan {

// Stands in place of a feature GUID on messages that are not for the user interface but for whom their "to" names.
inline constexpr char kServiceSenderId[] = "{0A761AD8-D914-49BE-B937-06688ACA8FA3}";

// The host's own number for a client and its user (IUIManager::PushMessageFor); none for a request that no client
// named by the host asked for.
inline constexpr uint32_t kNoOrigin = 0;

}  // namespace ostrivan

#include "common/handle.h"

#include <system_error>

namespace ostrivan {

Event::Event() : handle_(CreateEventW(nullptr, /*manual reset*/ TRUE, FALSE, nullptr)) {
    if (!handle_) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateEvent");
}

}  // namespace ostrivan

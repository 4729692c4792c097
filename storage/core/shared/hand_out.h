#pragma once

#include <utility>

#include "interfaces/result.h"

namespace ostrivan {

// Gives the caller a new Object through an out-parameter, which stays untouched when construction throws.
template <class Object, class Interface, class... Arguments>
int HandOut(Interface** out, Arguments&&... arguments) {
    *out = new Object(std::forward<Arguments>(arguments)...);
    return kSuccess;
}

}  // namespace ostrivan

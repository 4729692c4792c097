// Runs code that may end in a structured exception, such as an access violation in a library that we did not build,
// and survives it:
//
//     ILogMsg* logger = nullptr;
//     if (!CatchFaults([&] { getLogger(&logger); })) return nullptr;
//
// The code is abandoned where it faulted: nothing on its stack is destroyed and whatever it held stays held, so use
// this only around a call into another library, never around our own code. C++ exceptions are caught as well. Any
// thread may call it, also from inside another call.
#pragma once

#include <utility>

namespace ostrivan {

// False when `body(context)` raised a structured error exception or threw.
bool CallCatchingFaults(void (*body)(void*), void* context);

template <class Body>
bool CatchFaults(Body&& body) {
    return CallCatchingFaults([](void* context) { (*static_cast<Body*>(context))(); }, &body);
}

}  // namespace ostrivan

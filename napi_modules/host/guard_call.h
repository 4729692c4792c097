// The boundary guard towards JavaScript: a C++ exception would end the host, so it becomes a JavaScript error.
#pragma once

#include <exception>

#include <napi.h>

namespace ostrivan {

template <class Body>
Napi::Value GuardCall(Napi::Env env, Body&& body) {
    try {
        return Napi::Value::From(env, body());
    } catch (const std::exception& exception) {
        Napi::Error::New(env, exception.what()).ThrowAsJavaScriptException();
        return {};
    }
}

}  // namespace ostrivan

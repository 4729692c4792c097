// The two result codes that nearly every interface shares. Results cross library boundaries as plain `int`; an
// interface with further codes names them in its own header.
#pragma once

namespace ostrivan {

inline constexpr int kSuccess = 1;
inline constexpr int kFailure = 2;

}  // namespace ostrivan

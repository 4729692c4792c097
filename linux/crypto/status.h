// Results of the crypto library. Its interface is plain functions that throw nothing and may run on any number of
// threads, each on its own records.
#pragma once

namespace ostrivan::crypto {

inline constexpr int kOk = 0;
// A bad argument, a value that does not fit, a composite or a missing inverse; exhausted memory in big-number
// functions.
inline constexpr int kError = -1;
// Exhausted memory in the RSA and encoding functions.
inline constexpr int kNoMemory = -2;
inline constexpr int kUnsupportedSize = -2;
// A test answered "no": the division left a remainder, the numbers share a factor.
inline constexpr int kNegativeAnswer = -3;

// Verdicts on a signature.
inline constexpr int kValid = 1;
inline constexpr int kInvalid = -1;

}  // namespace ostrivan::crypto

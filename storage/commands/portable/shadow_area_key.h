// The key that authenticates shadow-area writes to a portable drive (KivN07 and KivA07). A library holds it only in
// scrambled form, built from its setting when the library is loaded; each use descrambles a copy of its own.
#pragma once

#include "common/bytes.h"

namespace ostrivan::portable {

void BuildShadowAreaKey();
void DescrambleKeyBuffer(Bytes& buffer);

// Appends the 512-byte authentication block to `chunk`: SHA-256 of the key and the first 32 bytes of the drive's
// `challenge`, then zeros.
void AppendShadowAuthentication(Bytes& chunk, ByteView challenge);

}  // namespace ostrivan::portable

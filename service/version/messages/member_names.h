// The names of two members of the second reply's drive entries. The library holds them only enciphered and spells
// them out at run time, so that they cannot be read from its file.
#pragma once

#include <string>

namespace ostrivan {

// The drive's model.
std::string ModelMemberName();
// The drive's latest firmware version; the function manager's text uses the same name.
std::string LatestFirmwareMemberName();

}  // namespace ostrivan

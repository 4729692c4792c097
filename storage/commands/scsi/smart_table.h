// What the SMART tables of ATA and NVMe drives have in common.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <json/value.h>

namespace ostrivan {

// "CRITICAL" for kHealthCritical, "FAIR" for kHealthFair, otherwise "OK".
const char* StatusWord(int32_t health);

// Cut to fit and terminated; a size of 0 writes nothing.
void CopyCell(std::string_view text, char* buffer, uint8_t size);

// An object with one member for each row. Every member has the empty name, which is what the user interface expects.
std::string WriteSmartRows(const std::vector<Json::Value>& rows);

}  // namespace ostrivan

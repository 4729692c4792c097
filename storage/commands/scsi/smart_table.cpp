#include "storage/commands/scsi/smart_table.h"

#include <utility>

#include "common/json.h"
#include "interfaces/storage/smart_info.h"

namespace ostrivan {

const char* StatusWord(int32_t health) {
    switch (health) {
        case kHealthCritical: return "CRITICAL";
        case kHealthFair: return "FAIR";
        default: return "OK";
    }
}

void CopyCell(std::string_view text, char* buffer, uint8_t size) {
    if (size != 0) buffer[text.copy(buffer, size - 1)] = '\0';
}

std::string WriteSmartRows(const std::vector<Json::Value>& rows) {
    std::string text = "{";
    const char* separator = "";
    for (const Json::Value& row : rows) {
        text += std::exchange(separator, ",");
        text += R"("":)" + WriteJson(row);
    }
    return text + '}';
}

}  // namespace ostrivan

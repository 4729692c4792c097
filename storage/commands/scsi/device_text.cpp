#include "storage/commands/scsi/device_text.h"

namespace ostrivan {

std::string ExtractPrintable(ByteView data, std::size_t first, std::size_t last) {
    std::string text;
    for (std::size_t i = first; i <= last; ++i) {
        const std::uint8_t byte = data.U8(i);
        if (byte >= ' ' && byte <= '~') {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

std::string& TrimRight(std::string& text) {
    const std::size_t last = text.find_last_not_of(" \t\n\v\f\r");
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

void SettleModel(std::string& model, std::string& family) {
    if (TrimRight(model).empty()) {
        model = "UNKNOWN DRIVE";
        family = "UNKNOWN";
    } else if (const std::size_t end = model.find_first_of("0123456789 "); end != std::string::npos && end > 0) {
        family = model.substr(0, end);
    }
}

void StringToCharVector(std::vector<char>& buffer, const std::string& text) {
    buffer.assign(text.begin(), text.end());
    if (!buffer.empty()) {
        buffer.push_back('\0');
    }
}

}  // namespace ostrivan

#include "common/log_rooms.h"

namespace ostrivan::logger {

std::wstring RoomOf(const LogAsker& asker) {
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    switch (asker.kind) {
        case LogAsker::Kind::kService: return kServiceRoom;
        case LogAsker::Kind::kUser:
        case LogAsker::Kind::kSession: {
            std::wstring room = asker.kind == LogAsker::Kind::kUser ? L"user " : L"session ";
            for (const uint8_t byte : asker.user) {
                room += kDigits[byte >> 4];
                room += kDigits[byte & 0xF];
            }
            return room;
        }
        case LogAsker::Kind::kUnknown:
        case LogAsker::Kind::kThread: break;
    }
    return kUnknownRoom;
}

}  // namespace ostrivan::logger

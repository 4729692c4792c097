// What Tamsel.dll, the pipe's server, and its helper Zammet.exe say to each other. Every header and every record
// travels at the start of a zero-filled frame of its own.
//
//     op        the server sends                  the helper answers
//     init      request, volume                   response
//     scan      request                           response; for each handler its record, then its sizes
//     purge     request, selections               response, sizes
//     show      request, handler name             response
//     stop      request                           nothing
//
// Records follow a response only when its status is kCleanOk.
#pragma once

#include <array>
#include <string_view>

#include "interfaces/drive_details/clean_records.h"

namespace ostrivan::clean {

inline constexpr wchar_t kPipeName[] = L"\\\\.\\pipe\\ostrivanzammetuppipe";

inline constexpr uint32_t kFrameSize = 1024;
using Frame = std::array<uint8_t, kFrameSize>;

inline constexpr size_t kMostRecords = UINT8_MAX;

enum Op : uint8_t {
    OP_INIT_CLEAN_HANDLERS = 1,
    OP_SCAN_CLEAN_HANDLERS = 2,
    OP_PURGE_CLEAN_HANDLERS = 3,
    OP_SHOW_CLEAN_HANDLER_PROPERTIES = 4,
    OP_STOP = 5,
};

// Whether a record can carry the text as it is. Encoding cuts any other.
bool FitsTextField(std::wstring_view text);

struct ZammetRequest {
    uint8_t op = 0;
    uint8_t count = 0;  // of the records that follow

    Frame Encode() const { return {op, count}; }
    static ZammetRequest Decode(const Frame& frame) { return {frame[0], frame[1]}; }
};

struct ZammetResponse {
    uint8_t op = 0;
    uint8_t status = kCleanOk;
    uint8_t count = 0;  // of the handlers or sizes that follow

    Frame Encode() const { return {op, status, count}; }
    static ZammetResponse Decode(const Frame& frame) { return {frame[0], frame[1], frame[2]}; }
};

struct TextRecord {
    static Frame Encode(std::wstring_view text);
    static std::wstring Decode(const Frame& frame);
};
using VolumeRecord = TextRecord;
using HandlerNameRecord = TextRecord;

struct HandlerRecord {
    static Frame Encode(const CleanHandlerInfo& handler);
    // Without its sizes, of which `SizeCount` follow.
    static CleanHandlerInfo Decode(const Frame& frame);
    static uint8_t SizeCount(const Frame& frame);
};

struct VolSizeRecord {
    static Frame Encode(const VolCleanSize& size);
    static VolCleanSize Decode(const Frame& frame);
};

struct SelectionRecord {
    static Frame Encode(const CleanSelInfo& selection);
    static CleanSelInfo Decode(const Frame& frame);
};

}  // namespace ostrivan::clean

#include "common/clean_protocol.h"

#include "common/bytes.h"

namespace ostrivan::clean {
namespace {

// Every record begins with a terminated UTF-16 text in a field of 512 bytes.
constexpr size_t kTextUnits = 256;
constexpr size_t kLongestText = kTextUnits - 1;

constexpr size_t kSelectedOffset = 512;  // SelectionRecord
constexpr size_t kBytesOffset = 512;     // VolSizeRecord and HandlerRecord
constexpr size_t kStateFlagOffset = 520;
constexpr size_t kPriorityOffset = 521;
constexpr size_t kViewButtonOffset = 525;
constexpr size_t kSizeCountOffset = 526;

bool FlagAt(const Frame& frame, size_t offset) {
    return frame[offset] == 1;
}

}  // namespace

bool FitsTextField(std::wstring_view text) {
    return text.size() <= kLongestText && text.find(L'\0') == text.npos;
}

Frame TextRecord::Encode(std::wstring_view text) {
    text = text.substr(0, kLongestText);
    Frame frame{};
    ByteWriter(frame).Copy(0, ByteView::Of(text.data(), text.size() * sizeof(wchar_t)));
    return frame;
}

std::wstring TextRecord::Decode(const Frame& frame) {
    const auto field = ByteView(frame).Read<std::array<wchar_t, kTextUnits>>();
    return {field.data(), wcsnlen(field.data(), field.size())};
}

Frame HandlerRecord::Encode(const CleanHandlerInfo& handler) {
    Frame frame = TextRecord::Encode(handler.defName);
    ByteWriter(frame)
        .Le64(kBytesOffset, handler.bytesUsed)
        .U8(kStateFlagOffset, handler.isStateFlag)
        .Le32(kPriorityOffset, handler.priority)
        .U8(kViewButtonOffset, handler.isViewBtn)
        .U8(kSizeCountOffset, static_cast<uint8_t>(handler.volCleanSizes.size()));
    return frame;
}

CleanHandlerInfo HandlerRecord::Decode(const Frame& frame) {
    return {
        .defName = TextRecord::Decode(frame),
        .bytesUsed = ByteView(frame).Le64(kBytesOffset),
        .isStateFlag = FlagAt(frame, kStateFlagOffset),
        .priority = ByteView(frame).Le32(kPriorityOffset),
        .isViewBtn = FlagAt(frame, kViewButtonOffset),
    };
}

uint8_t HandlerRecord::SizeCount(const Frame& frame) {
    return frame[kSizeCountOffset];
}

Frame VolSizeRecord::Encode(const VolCleanSize& size) {
    Frame frame = TextRecord::Encode(size.volume);
    ByteWriter(frame).Le64(kBytesOffset, size.bytes);
    return frame;
}

VolCleanSize VolSizeRecord::Decode(const Frame& frame) {
    return {.volume = TextRecord::Decode(frame), .bytes = ByteView(frame).Le64(kBytesOffset)};
}

Frame SelectionRecord::Encode(const CleanSelInfo& selection) {
    Frame frame = TextRecord::Encode(selection.defName);
    frame[kSelectedOffset] = selection.isStateFlag;
    return frame;
}

CleanSelInfo SelectionRecord::Decode(const Frame& frame) {
    return {.isStateFlag = FlagAt(frame, kSelectedOffset), .defName = TextRecord::Decode(frame)};
}

}  // namespace ostrivan::clean

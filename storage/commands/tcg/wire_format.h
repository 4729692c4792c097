// The tokens and the message framing of the TCG Storage Architecture Core Specification.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrivan::tcg {

inline constexpr uint8_t kStartList = 0xF0;
inline constexpr uint8_t kEndList = 0xF1;
inline constexpr uint8_t kStartName = 0xF2;
inline constexpr uint8_t kEndName = 0xF3;
inline constexpr uint8_t kCall = 0xF8;
inline constexpr uint8_t kEndOfData = 0xF9;
inline constexpr uint8_t kEndOfSession = 0xFA;
inline constexpr uint8_t kStartTransaction = 0xFB;
inline constexpr uint8_t kEndTransaction = 0xFC;

// The lowest header of each size of atom, and the header bit that marks a byte string.
inline constexpr uint8_t kShortAtom = 0x80;
inline constexpr uint8_t kShortAtomIsBytes = 0x20;
inline constexpr uint8_t kMediumAtom = 0xC0;
inline constexpr uint8_t kMediumAtomIsBytes = 0x10;
inline constexpr uint8_t kLongAtom = 0xE0;
inline constexpr uint8_t kLongAtomIsBytes = 0x02;

inline constexpr uint8_t kMaxTinyValue = 0x3F;
inline constexpr size_t kMaxShortLength = 0x0F;
inline constexpr size_t kMaxMediumLength = 0x7FF;
inline constexpr size_t kMaxLongLength = 0xFFFFFF;

inline constexpr int kStatusSuccess = 0;
inline constexpr int kStatusFail = 0x3F;

// A message is one ComPacket holding one Packet holding one data SubPacket. All fields are big-endian.
inline constexpr size_t kComIdOffset = 4;
inline constexpr size_t kComPacketLengthOffset = 16;
inline constexpr size_t kPacketOffset = 20;
inline constexpr size_t kTperSessionOffset = 20;
inline constexpr size_t kHostSessionOffset = 24;
inline constexpr size_t kPacketLengthOffset = 40;
inline constexpr size_t kSubPacketOffset = 44;
inline constexpr size_t kSubPacketLengthOffset = 52;
inline constexpr size_t kPayloadOffset = 56;

}  // namespace ostrivan::tcg

#include "tests/features/diagnosis/compact_test_file.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace ostrivan::test {
namespace {

constexpr uint64_t kRealBytes = 4 << 20;

void ReplaceImport(HMODULE library, std::string_view name, void* replacement) {
    const auto at = [&](ULONG_PTR offset) { return reinterpret_cast<char*>(library) + offset; };
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(at(reinterpret_cast<IMAGE_DOS_HEADER*>(library)->e_lfanew));
    const DWORD imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;

    for (auto* source = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(at(imports)); source->Name; ++source) {
        auto* slot = reinterpret_cast<void**>(at(source->FirstThunk));
        for (auto* entry = reinterpret_cast<ULONG_PTR*>(at(source->OriginalFirstThunk)); *entry; ++entry, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(*entry) || name != at(*entry + offsetof(IMAGE_IMPORT_BY_NAME, Name))) continue;
            DWORD protection = 0;
            VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
            *slot = replacement;
            VirtualProtect(slot, sizeof *slot, protection, &protection);
            return;
        }
    }
    throw std::runtime_error("the library does not import " + std::string(name));
}

// At least `length` bytes of the xorshift sequence that begins with these words.
std::vector<uint64_t> PatternFrom(const std::array<uint64_t, 4>& firstWords, size_t length) {
    std::vector<uint64_t> words(firstWords.size() + length / sizeof(uint64_t));
    std::ranges::copy(firstWords, words.begin());
    for (size_t i = firstWords.size(); i < words.size(); ++i) {
        const uint64_t t = words[i - 4] ^ (words[i - 4] << 32);
        words[i] = words[i - 1] ^ (words[i - 1] >> 19) ^ t ^ (t >> 16);
    }
    return words;
}

size_t FailNotReady() {
    SetLastError(ERROR_NOT_READY);
    return 0;
}

}  // namespace

void CompactTestFile::Attach() {
    attached_ = this;
    const HMODULE library = GetModuleHandleW(L"Corvish.dll");
    if (!library) throw std::runtime_error("Corvish.dll is not loaded");
    ReplaceImport(library, "fwrite", reinterpret_cast<void*>(&Write));
    ReplaceImport(library, "fread", reinterpret_cast<void*>(&Read));
}

uint64_t CompactTestFile::WrittenBytes() const {
    uint64_t end = 0;
    while (pieces_.contains(end)) end += pieces_.at(end).length;
    return end;
}

size_t CompactTestFile::Write(const void* data, size_t size, size_t count, std::FILE* file) {
    if (!attached_->isReady) return FailNotReady();
    const uint64_t offset = _ftelli64(file);
    Piece& piece = attached_->pieces_[offset] = {.length = size * count};
    if (offset < kRealBytes) return std::fwrite(data, size, count, file);

    std::memcpy(piece.firstWords.data(), data, std::min(piece.length, sizeof piece.firstWords));
    if (!testing::Test::HasFailure()) {
        EXPECT_EQ(std::memcmp(data, PatternFrom(piece.firstWords, piece.length).data(), piece.length), 0) << offset;
    }
    _fseeki64(file, piece.length, SEEK_CUR);
    return count;
}

// Only a piece as it was written can be read.
size_t CompactTestFile::Read(void* data, size_t size, size_t count, std::FILE* file) {
    if (!attached_->isReady) return FailNotReady();
    const uint64_t offset = _ftelli64(file);
    if (offset < kRealBytes) return std::fread(data, size, count, file);

    const size_t length = size * count;
    const auto piece = attached_->pieces_.find(offset);
    if (piece == attached_->pieces_.end() || piece->second.length != length) return 0;
    std::memcpy(data, PatternFrom(piece->second.firstWords, length).data(), length);
    if (const auto stuck = attached_->stuckByte; stuck >= offset && stuck < offset + length) {
        static_cast<uint8_t*>(data)[*stuck - offset] ^= 1;
    }
    _fseeki64(file, length, SEEK_CUR);
    return count;
}

}  // namespace ostrivan::test

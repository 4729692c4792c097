// Keeps the integrity check's 1 GiB off the real disk, by standing in for the fwrite and fread that Corvish.dll
// imports.
//
// The file's first 4 MiB are real. Of each piece beyond them only the first four words are kept: they are the state of
// the pattern generator, from which the rest follows. A piece that does not follow fails the test.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

namespace ostrivan::test {

class CompactTestFile {
public:
    // For the Corvish.dll that is loaded now. This object must outlive it.
    void Attach();

    // The pieces that were written, as far as they follow each other without a gap from the file's start.
    uint64_t WrittenBytes() const;

    std::atomic<bool> isReady = true;   // otherwise every transfer fails with ERROR_NOT_READY
    std::optional<uint64_t> stuckByte;  // an offset past the real part that always reads back changed

private:
    struct Piece {
        size_t length;
        std::array<uint64_t, 4> firstWords;
    };

    static size_t Write(const void* data, size_t size, size_t count, std::FILE* file);
    static size_t Read(void* data, size_t size, size_t count, std::FILE* file);

    static inline CompactTestFile* attached_;
    std::map<uint64_t, Piece> pieces_;  // by offset
};

}  // namespace ostrivan::test

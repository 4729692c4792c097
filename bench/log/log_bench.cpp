/*
 * Times two pieces of the common code against the work that they cannot avoid. Decrypting a file
 * is set against decrypting the same number of blocks in memory and copying the file; writing log
 * lines is set against bare appends of about the same size. Keys, data, files and handles are
 * prepared before the timing starts. The two measurements share nothing and could run in either
 * order.
 */
#include <openssl/aes.h>

#include "bench/support/measure.h"
#include "common/encryptor.h"
#include "common/files.h"
#include "common/log.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

void MeasureDecryption() {
    const test::ScratchFolder folder;
    const std::wstring encrypted = folder / L"encrypted";
    const std::wstring plain = folder / L"plain";
    const Bytes key = test::RandomBytes(32);
    // 33,554,432 bytes, or 2,097,152 whole AES blocks, so the yardstick's loop ends exactly at the
    // end of the data.
    const unsigned length = 32 << 20;
    Bytes data = test::RandomBytes(length);
    const Encryptor encryptor;
    bench::Require(encryptor->EncryptBufferToFile(encrypted.c_str(), data.data(), &length, key.data(), 32) == 0,
                   "encrypt");

    const auto ours = [&] {
        bench::Require(encryptor->DecryptFileToFile(plain.c_str(), encrypted.c_str(), key.data(), 32) == 0, "decrypt");
    };
    const auto cipherAndCopy = [&] {
        AES_KEY schedule;
        AES_set_decrypt_key(key.data(), 256, &schedule);
        // Works in place, so each round decrypts what the last one left. The content does not
        // matter, since the time is the same and nothing compares the result.
        for (size_t at = 0; at < length; at += AES_BLOCK_SIZE) AES_decrypt(&data[at], &data[at], &schedule);
        // FALSE lets the copy replace the file that an earlier round has left at this path.
        bench::Require(CopyFileW(encrypted.c_str(), plain.c_str(), FALSE), "copy");
    };
    bench::Compare("decrypt_file", 1.3, ours, cipherAndCopy);
}

void MeasureLogging() {
    constexpr int kLines = 2000;
    constexpr size_t kFieldsAndLineEnd = 100;
    const std::wstring text = L"Failed to open device, path: \\\\.\\PhysicalDrive2, err: 5";
    // The text has 55 characters, so with wchar_t of 2 bytes a line takes (100 + 55) * 2 = 310
    // bytes.
    const Bytes line((kFieldsAndLineEnd + text.size()) * sizeof(wchar_t), 'x');
    const test::ScratchFolder folder;
    // Opened for appending, as the log must be. Under Wine that alone makes a write 2.5 times as slow.
    const Handle file(CreateFileW((folder / L"bare").c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
    ILogMsg* logger = GetLoggerInstance();
    bench::Require(logger, "logger");

    const auto ours = [&] {
        for (int i = 0; i < kLines; ++i) logger->Log(i, L"WinSPT::_SendCommand", L"KivAL", kLogError, text.c_str());
    };
    // All rounds append through the one open handle, so the file grows by 2000 * 310 = 620,000
    // bytes a round.
    const auto bareWrites = [&] {
        for (int i = 0; i < kLines; ++i) bench::Require(WriteAll(file.get(), line), "write");
    };
    bench::Compare("log_line", 2, ours, bareWrites);
}

}  // namespace
}  // namespace ostrivan

int main() {
    ostrivan::MeasureDecryption();
    ostrivan::MeasureLogging();
}

#include "interfaces/log/encryptor.h"

#include <new>
#include <optional>

#include "common/files.h"
#include "common/guard.h"
#include "common/secret.h"
#include "log/encryptor/encrypted_file.h"

namespace ostrivan {
namespace {

constexpr std::nullopt_t kNoLog = std::nullopt;

// The encryptor's boundary guard: turns what the operation throws into its result, and logs it where there is a site.
template <class Operation>
int ResultOf(const std::optional<LogSite>& site, Operation operation) {
    try {
        operation();
        return kEncryptorOk;
    } catch (const UPPLCLExcept& failure) {
        if (site) LOG_AT(*site, kLogCritical, L"Error[" << failure.code << L"]");
        return failure.code;
    } catch (...) {
        if (site) LogCurrentException(*site, kBracketedTight.At(kLogCritical));
        return kEncryptorFailed;
    }
}

Handle Open(const wchar_t* path, FileMode mode) {
    Handle file = OpenFileForMode(path, mode);
    if (!file) throw UPPLCLExcept{kEncryptorCannotOpen};
    return file;
}

void EncryptBuffer(const wchar_t* path, const uint8_t* data, const EncryptedFileHeader& header, const uint8_t* key) {
    ByteView rest(data, header.length);
    WriteEncryptedFile(Open(path, kWriteAnew).get(), key, header, [&](std::span<uint8_t> piece) {
        ByteWriter(piece).Copy(0, rest.Sub(0, piece.size()));
        rest = rest.From(piece.size());
    });
}

void EncryptWholeFile(const wchar_t* destination, const wchar_t* source, const uint8_t* key) {
    const Handle input = Open(source, kReadExisting);
    const auto size = FileSize(input.get());
    if (!size || *size > UINT32_MAX) throw UPPLCLExcept{kEncryptorReadFailed};

    const EncryptedFileHeader header{static_cast<uint32_t>(*size)};
    WriteEncryptedFile(Open(destination, kWriteAnew).get(), key, header, [&](std::span<uint8_t> piece) {
        if (ReadFromFile(input.get(), piece) != static_cast<int>(piece.size()))
            throw UPPLCLExcept{kEncryptorReadFailed};
    });
}

void DecryptWholeFile(const wchar_t* destination, const wchar_t* source, const uint8_t* key) {
    const Handle input = Open(source, kReadExisting);
    const Handle output = Open(destination, kWriteAnew);
    ReadEncryptedFile(input.get(), key, [&](ByteView piece) {
        if (!WriteAll(output.get(), piece)) throw UPPLCLExcept{kEncryptorWriteFailed};
    });
}

class OstUPPLCEncryptor final : public Implements<IOstUPPLCEncryptor> {
public:
    void Release() override { delete this; }

    int DecryptFileToBuffer(unsigned char** outData, unsigned* outLength, const unsigned char* key, unsigned,
                            const wchar_t* path) override {
        return ResultOf(LOG_SITE, [&] { DecryptToBuffer(outData, outLength, key, path); });
    }

    int EncryptBufferToFile(const wchar_t* path, const unsigned char* data, const unsigned* length,
                            const unsigned char* key, unsigned) override {
        return ResultOf(LOG_SITE, [&] { EncryptBuffer(path, data, {*length}, key); });
    }

    int DecryptFileToBufferNoLog(unsigned char** outData, unsigned* outLength, const unsigned char* key, unsigned,
                                 const wchar_t* path) override {
        return ResultOf(kNoLog, [&] { DecryptToBuffer(outData, outLength, key, path); });
    }

    int EncryptBufferToFileNoLog(const wchar_t* path, const unsigned char* data, const unsigned* length,
                                 const unsigned char* key, unsigned) override {
        return ResultOf(kNoLog, [&] { EncryptBuffer(path, data, {*length}, key); });
    }

    int EncryptBufferToFileForREML(const wchar_t* path, const unsigned char* data, const unsigned* length,
                                   unsigned value1, unsigned value2, const unsigned char* key, unsigned) override {
        return ResultOf(LOG_SITE, [&] { EncryptBuffer(path, data, {*length, value1, value2}, key); });
    }

    int EncryptFileToFile(const wchar_t* destination, const wchar_t* source, const unsigned char* key,
                          unsigned) override {
        return ResultOf(LOG_SITE, [&] { EncryptWholeFile(destination, source, key); });
    }

    int DecryptFileToFile(const wchar_t* destination, const wchar_t* source, const unsigned char* key,
                          unsigned) override {
        return ResultOf(LOG_SITE, [&] { DecryptWholeFile(destination, source, key); });
    }

private:
    void DecryptToBuffer(unsigned char** outData, unsigned* outLength, const uint8_t* key, const wchar_t* path) {
        Secret<Bytes> plaintext;
        ReadEncryptedFile(Open(path, kReadExisting).get(), key, [&](ByteView piece) { Append(plaintext, piece); });
        buffer_.swap(plaintext);
        *outData = buffer_.data();
        *outLength = static_cast<unsigned>(buffer_.size());
    }

    Secret<Bytes> buffer_;
};

class OstUPPLCImp final : public Implements<IOstUPPLC> {
public:
    IOstUPPLCEncryptor* CreateEncryptor(IOstUPPLCEncryptor** out) override {
        return *out = new (std::nothrow) OstUPPLCEncryptor;
    }
    void Release() override { delete this; }
};

}  // namespace

IOstUPPLC* CreateNew_Ost_UPPLC() {
    return new (std::nothrow) OstUPPLCImp;
}

}  // namespace ostrivan

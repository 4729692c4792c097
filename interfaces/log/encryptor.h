// The file encryptor, Farnish.dll: reads and writes the product's encrypted files with a key that the caller owns.
//
// The caller releases the encryptor and the factory. Threads may share a factory, but each needs its own encryptor.
// Every operation reads 32 bytes at `key` and ignores `keyLength`.
#pragma once

#include "interfaces/abi.h"

namespace ostrivan {

// Unlike everywhere else in the system, success is 0 here.
enum EncryptorResult : int {
    kEncryptorOk = 0,
    kEncryptorFailed = 1,  // the header could not be read, or memory ran out
    kEncryptorCannotOpen = 9,
    kEncryptorWriteFailed = 10,
    kEncryptorReadFailed = 11,  // also a source of 4 GiB or more, whose length the format cannot record
    kEncryptorBadFile = 12,     // another format, another key, or cut short
    kEncryptorCipherFailed = 13,
};

struct IOstUPPLCEncryptor {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // `*outData` belongs to the encryptor and lives until its next decryption. A failure writes neither parameter.
    virtual int DecryptFileToBuffer(unsigned char** outData, unsigned* outLength, const unsigned char* key,
                                    unsigned keyLength, const wchar_t* path) = 0;
    virtual int EncryptBufferToFile(const wchar_t* path, const unsigned char* data, const unsigned* length,
                                    const unsigned char* key, unsigned keyLength) = 0;

    // The same without log lines, for use while the logger itself is being created.
    virtual int DecryptFileToBufferNoLog(unsigned char** outData, unsigned* outLength, const unsigned char* key,
                                         unsigned keyLength, const wchar_t* path) = 0;
    virtual int EncryptBufferToFileNoLog(const wchar_t* path, const unsigned char* data, const unsigned* length,
                                         const unsigned char* key, unsigned keyLength) = 0;

    // Also stores two values of the caller's in the file's header.
    virtual int EncryptBufferToFileForREML(const wchar_t* path, const unsigned char* data, const unsigned* length,
                                           unsigned value1, unsigned value2, const unsigned char* key,
                                           unsigned keyLength) = 0;

    virtual int EncryptFileToFile(const wchar_t* destination, const wchar_t* source, const unsigned char* key,
                                  unsigned keyLength) = 0;
    virtual int DecryptFileToFile(const wchar_t* destination, const wchar_t* source, const unsigned char* key,
                                  unsigned keyLength) = 0;

protected:
    ~IOstUPPLCEncryptor() = default;
};

struct IOstUPPLC {
    virtual void* DeletingDestructor(unsigned flags) = 0;

    // Stores a new encryptor and also returns it; null when memory ran out.
    virtual IOstUPPLCEncryptor* CreateEncryptor(IOstUPPLCEncryptor** out) = 0;
    virtual void Release() = 0;

protected:
    ~IOstUPPLC() = default;
};

extern "C" IOstUPPLC* CreateNew_Ost_UPPLC();

}  // namespace ostrivan

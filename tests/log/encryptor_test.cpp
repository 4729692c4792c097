#include "common/encryptor.h"

#include <windows.h>

#include <winioctl.h>

#include <openssl/aes.h>

#include "common/files.h"
#include "common/folders.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

using testing::ContainsRegex;

const Bytes kKey = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

class FileEncryptor : public test::SimulatedTest {
protected:
    int Encrypt(ByteView plaintext) {
        const auto length = static_cast<unsigned>(plaintext.size());
        return encryptor->EncryptBufferToFile(file.c_str(), plaintext.data(), &length, kKey.data(), 32);
    }

    Bytes Content() const { return ReadWholeFile(file).value(); }

    Bytes DecipheredBlock(size_t offset) const {
        AES_KEY schedule;
        AES_set_decrypt_key(kKey.data(), 256, &schedule);
        Bytes block(16);
        AES_decrypt(&Content().at(offset), block.data(), &schedule);
        return block;
    }

    test::ScratchFolder folder;
    const std::wstring file = folder / L"encrypted";
    const std::wstring plain = folder / L"plain";
    Encryptor encryptor;
    unsigned char* data = nullptr;
    unsigned length = 77;
};

TEST_F(FileEncryptor, WritesTheHeaderAndStandardAesBlocks) {
    const Bytes plaintext = FromHex("00112233445566778899aabbccddeeff");
    ASSERT_EQ(Encrypt(plaintext), 0);
    EXPECT_EQ(ToHex(ByteView(Content()).From(32)), "8ea2b7ca516745bfeafc49904b496089");  // FIPS-197, C.3
    EXPECT_EQ(ToHex(DecipheredBlock(0)), "4f7374726976616ec35a910e7bd426e8");
    EXPECT_EQ(DecipheredBlock(16), FromHex("10000000 00000000 00000000 00000000"));

    const unsigned three = 3;
    ASSERT_EQ(encryptor->EncryptBufferToFileForREML(file.c_str(), plaintext.data(), &three, 1, 2, kKey.data(), 0), 0);
    EXPECT_EQ(DecipheredBlock(16), FromHex("03000000 01000000 02000000 00000000"));
    EXPECT_EQ(DecipheredBlock(32), FromHex("00112200 00000000 00000000 00000000"));
}

TEST_F(FileEncryptor, GivesBackExactlyWhatWentInOnEveryRoad) {
    const std::pair<size_t, size_t> sizes[] = {{0, 32}, {17, 64}, {32, 64}, {600'001, 600'048}};
    for (const auto& [plainSize, fileSize] : sizes) {
        SCOPED_TRACE(plainSize);
        const Bytes plaintext = test::RandomBytes(plainSize);
        ASSERT_EQ(Encrypt(plaintext), 0);
        const Bytes encrypted = Content();
        EXPECT_EQ(encrypted.size(), fileSize);

        ASSERT_EQ(encryptor->DecryptFileToBuffer(&data, &length, kKey.data(), 32, file.c_str()), 0);
        EXPECT_EQ(Bytes(data, data + length), plaintext);
        ASSERT_EQ(encryptor->DecryptFileToFile(plain.c_str(), file.c_str(), kKey.data(), 32), 0);
        EXPECT_EQ(ReadWholeFile(plain), plaintext);
        ASSERT_EQ(encryptor->EncryptFileToFile(file.c_str(), plain.c_str(), kKey.data(), 32), 0);
        EXPECT_EQ(Content(), encrypted);

        Bytes withSurplus = encrypted;
        withSurplus.resize(fileSize + 40);
        test::PutFile(file, withSurplus);
        ASSERT_EQ(encryptor->DecryptFileToBufferNoLog(&data, &length, kKey.data(), 32, file.c_str()), 0);
        EXPECT_EQ(Bytes(data, data + length), plaintext);
    }
}

TEST_F(FileEncryptor, YieldsNothingOfAFileThatIsCutShort) {
    ASSERT_EQ(Encrypt(test::RandomBytes(600'001)), 0);
    const Bytes whole = Content();
    for (const size_t kept : {size_t{0}, size_t{31}, size_t{32}, whole.size() - 16, whole.size() - 1}) {
        SCOPED_TRACE(kept);
        test::PutFile(file, ByteView(whole).Sub(0, kept));
        EXPECT_EQ(encryptor->DecryptFileToBuffer(&data, &length, kKey.data(), 32, file.c_str()), 12);
        EXPECT_EQ(encryptor->DecryptFileToFile(plain.c_str(), file.c_str(), kKey.data(), 32), 12);
        EXPECT_EQ(ReadWholeFile(plain), Bytes());
    }
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 77u);
}

TEST_F(FileEncryptor, ReportsAMissingFileAndAWrongKeyInTheLogUnlessAskedNotTo) {
    const Bytes otherKey = test::RandomBytes(32);
    EXPECT_EQ(encryptor->DecryptFileToBufferNoLog(&data, &length, kKey.data(), 32, file.c_str()), 9);
    EXPECT_EQ(
        encryptor->EncryptBufferToFileNoLog((folder / L"no\\such").c_str(), kKey.data(), &length, kKey.data(), 32), 9);
    ASSERT_EQ(Encrypt(kKey), 0);
    EXPECT_EQ(encryptor->DecryptFileToBufferNoLog(&data, &length, otherKey.data(), 32, file.c_str()), 12);
    EXPECT_EQ(Logged(), "");

    EXPECT_EQ(encryptor->DecryptFileToBuffer(&data, &length, otherKey.data(), 32, file.c_str()), 12);
    EXPECT_THAT(Logged(),
                ContainsRegex(R"(CRITICAL Ost_UPPLC OstUPPLCEncryptor::DecryptFileToBuffer \d+ Error\[12\])"));
}

TEST_F(FileEncryptor, RefusesASourceOf4GiBBeforeCreatingTheDestination) {
    {
        const Handle source = OpenFileForMode(plain, kWriteAnew);
        DWORD returned = 0;
        DeviceIoControl(source.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        // Writing one byte leaves a hole before it, where setting the file's end would reserve the space.
        OVERLAPPED lastByte{};
        lastByte.Offset = UINT32_MAX;
        ASSERT_TRUE(WriteFile(source.get(), "x", 1, &returned, &lastByte));
    }
    EXPECT_EQ(encryptor->EncryptFileToFile(file.c_str(), plain.c_str(), kKey.data(), 32), 11);
    EXPECT_FALSE(PathExists(file));
}

}  // namespace
}  // namespace ostrivan

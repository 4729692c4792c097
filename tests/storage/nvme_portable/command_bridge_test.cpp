// The drive that appears as an NVMe controller and takes bridge commands only.
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "common/sha256.h"
#include "sim/portable/bridge_key.h"
#include "tests/storage/nvme_portable/portable_fixture.h"

namespace ostrivan::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr uint32_t kMiB = 1 << 20;

// With a null pointer BN_hex2bn allocates the number itself, so the caller owns the result.
// Decrypt hands each one on to the RSA key.
BIGNUM* Number(const char* hex) {
    BIGNUM* number = nullptr;
    BN_hex2bn(&number, hex);
    return number;
}

// With libcrypto's RSA and OAEP, which neither the product nor the simulator uses.
Bytes Decrypt(ByteView ciphertext) {
    // RSA_set0_key takes ownership of the three numbers, so freeing the key at the end of the
    // scope frees them too; freeing them separately would be a double free.
    const std::unique_ptr<RSA, decltype(&RSA_free)> key(RSA_new(), RSA_free);
    RSA_set0_key(key.get(), Number(sim::portable::kBridgeModulus), Number("010001"),
                 Number(sim::portable::kBridgePrivateExponent));
    Bytes encoded(256);
    Bytes message(256);
    // The raw RSA step and the OAEP check are separate calls because RSA_PKCS1_OAEP_PADDING would
    // mean SHA-1, while the bridge's padding uses SHA-256 for both the label hash and the mask.
    RSA_private_decrypt(256, ciphertext.data(), encoded.data(), key.get(), RSA_NO_PADDING);
    const int size = RSA_padding_check_PKCS1_OAEP_mgf1(message.data(), 256, encoded.data(), 256, 256, nullptr, 0,
                                                       EVP_sha256(), EVP_sha256());
    // The padding check returns -1 on failure. Clamping it to 0 gives an empty message, which then
    // fails the test's comparison, instead of a resize to an enormous size.
    message.resize(static_cast<size_t>(std::max(size, 0)));
    return message;
}

class CommandBridge : public PortableTest<sim::PciPortableDrive> {
protected:
    // Needs at least one such command since the last Open, which empties the drive's record; on an
    // empty list back() is undefined.
    Bytes LastPayload(uint16_t command) const { return drive.Received(BridgeCommand(command)).back().data; }

    // Keeps the nonce that the bridge holds when `command` arrives.
    void WatchNonce(uint16_t command) {
        // The copy is taken as the command arrives, so a test can compare it with the payload
        // afterwards, whatever the bridge does with its nonce in between. Without a nonce the copy
        // is empty.
        drive.Observe([this, command](const sim::Command& received) {
            if (received.opcode == BridgeCommand(command)) nonce = bridge.nonce.value_or(Bytes());
        });
    }

    sim::portable::CommandBridge& bridge = drive.bridge;
    Bytes nonce;
};

TEST_F(CommandBridge, ReportsTheBridgesRecords) {
    drive.serial = "VM12345";
    drive.firmware = "VP1B";
    bridge.rbuf = 0x11223344;
    // The record is 8 bytes: 0x56 at both ends, the image version in big-endian order after the
    // first, here 0x01020304, and two more bytes before the last.
    bridge.shadow.version = FromHex("56 01020304 FFFF 56");

    const auto ssd = Open();
    uint32_t rbuf = 0;
    EXPECT_EQ(ssd->GetRbuf(&rbuf), 1);
    EXPECT_EQ(rbuf, 0x11223344u);
    EXPECT_EQ(ssd->GetMode(), 1);
    EXPECT_STREQ(ssd->GetMasterUserName(), "");
    EXPECT_EQ(ssd->GetModelName(), drive.model);
    EXPECT_EQ(ssd->GetSerialNumber(), "VM12345");
    // The firmware revision comes back in its full width of 8 characters, so "VP1B" keeps four
    // trailing spaces, whereas the serial number above has none.
    EXPECT_EQ(ssd->GetFirmwareVersion(), "VP1B    ");
    EXPECT_EQ(ssd->GetImageVersion(), 0x01020304u);
    EXPECT_TRUE(ssd->IsImageValid());

    // Without the closing 0x56 the record does not count and the version reads as 0. A new object
    // is opened because the first one has already read the old record.
    bridge.shadow.version.back() = 0;
    EXPECT_EQ(Open()->GetImageVersion(), 0u);
}

TEST_F(CommandBridge, GoesThroughAPasswordsWholeLife) {
    const std::string longestName(496, 'N');
    EXPECT_EQ(Open()->SetMasterUserName("Ann", "first"), 1);
    // The password locks the drive at the next power-up, which is what turns the mode into 4.
    drive.PowerCycle();
    EXPECT_EQ(Open()->GetMode(), 4);
    EXPECT_STREQ(Open()->GetMasterUserName(), "Ann");

    EXPECT_EQ(Open()->ValidatePassword("wrong"), 2);
    EXPECT_THAT(Logged(), HasSubstr("Status is not ok, sense key: 5"));
    EXPECT_EQ(Open()->Unlock("wrong"), 2);
    EXPECT_EQ(Open()->ValidatePassword("first"), 1);
    EXPECT_EQ(Open()->Unlock("first"), 1);

    // 32 bytes is the longest password accepted; the refusal test covers 33.
    const std::string longest(32, 's');
    EXPECT_EQ(Open()->ChangePassword("first", longest), 1);
    EXPECT_EQ(bridge.password, longest);
    // While a password is set, a name may take 144 bytes instead of 496. The refusal test sends
    // 145.
    EXPECT_EQ(Open()->SetMasterUserName(longestName.substr(0, 144), longest), 1);
    EXPECT_THAT(bridge.name, SizeIs(144));
    // The earlier password must have stopped working once ChangePassword succeeded.
    EXPECT_EQ(Open()->DeletePassword("first"), 2);
    EXPECT_EQ(Open()->DeletePassword(longest), 1);

    EXPECT_EQ(Open()->GetMode(), 2);
    EXPECT_EQ(Open()->SetMasterUserNameWithoutPassword(longestName), 1);
    EXPECT_STREQ(Open()->GetMasterUserName(), longestName.c_str());
    EXPECT_EQ(Open()->SetPassword("third"), 1);
    EXPECT_EQ(bridge.password, "third");
}

TEST_F(CommandBridge, SendsPasswordsOnlyEncryptedWithTheDrivesNonce) {
    drive.LockWith("abcde");
    WatchNonce(6);
    ASSERT_EQ(Open()->Unlock("abcde"), 1);
    // The challenge is fetched with a security-in command for protocol 0xFD, number 0x0020, with
    // room for 0x200 = 512 bytes. The answer to it goes out as number 0x0006 in a block of the
    // same size.
    EXPECT_EQ(drive.Received(kSecurityIn).back().block, FromHex("A2 FD 0020 0000 00000200 0000"));
    EXPECT_EQ(drive.Received(kSecurityOut).back().block, FromHex("B5 FD 0006 0000 00000200 0000"));
    // For command 6 the 256 bytes of ciphertext start at offset 32. They decrypt to the password
    // filled with zeros to 32 bytes, here 5 + 27, followed by the nonce.
    const Bytes unlock = Slice(LastPayload(6), 32, 256);
    EXPECT_EQ(ByteView(Decrypt(unlock)).Text(), "abcde" + std::string(27, '\0') + ByteView(nonce).Text());

    WatchNonce(2);
    ASSERT_EQ(Open()->ChangePassword("abcde", "xy"), 1);
    EXPECT_EQ(LastPayload(2)[0], 5);
    // Command 2 carries its ciphertext at offset 16, not 32, and encrypts both passwords together,
    // each in its own field of 32 bytes: 5 + 27 for the old one and 2 + 30 for the new one, then
    // the nonce.
    EXPECT_EQ(ByteView(Decrypt(Slice(LastPayload(2), 16, 256))).Text(),
              "abcde" + std::string(27, '\0') + "xy" + std::string(30, '\0') + ByteView(nonce).Text());
}

TEST_F(CommandBridge, EncryptsDifferentlyEvenUnderTheSameChallenge) {
    const auto ssd = Open();
    // The object is opened before this handler takes over, so Init and CheckStatus still get the
    // bridge's own answers. From here on each challenge is the same 64 zero bytes followed by the
    // modulus.
    drive.controller.OnSecurity(0xFD, [](const sim::SecurityCommand& command) {
        Bytes challenge(64);
        Append(challenge, FromHex(sim::portable::kBridgeModulus));
        return command.isSend ? sim::nvme::kSuccess : command.Answer(challenge);
    });
    ssd->ValidatePassword("pw");
    ssd->ValidatePassword("pw");
    const auto sent = drive.Received(kSecurityOut);
    ASSERT_THAT(sent, SizeIs(2));
    // Password, challenge and key are equal in both calls, so a difference can come only from the
    // random seed in the padding. Equal blocks would show an observer that the same password was
    // sent twice.
    EXPECT_NE(sent[0].data, sent[1].data);
}

TEST_F(CommandBridge, SendsNoPasswordUnderAnUnusableKey) {
    // One modulus is zero and the other is even, while the product of two odd primes is odd.
    // Neither may be used to encrypt, so the operation has to end after the challenge has been
    // read.
    for (const Bytes& modulus : {Bytes(256, 0x00), Bytes(256, 0xFE)}) {
        bridge.modulus = modulus;
        EXPECT_EQ(Open()->SetPassword("pw"), 2);
        EXPECT_THAT(drive.Received(kSecurityOut), IsEmpty());
    }
    EXPECT_THAT(Logged(), HasSubstr("Internal error"));
}

TEST_F(CommandBridge, RefusesUnusableInputAndWhatItDoesNotOffer) {
    ExpectUnusableCredentialsRefused();
    // The sizes lie one past what is accepted: 497 for a name of up to 496 bytes and 9 for a
    // version record of 8. The fingerprint and bridge calls are refused because this drive does
    // not offer them.
    ExpectRefusedUnsent({
        [](auto& ssd) { return ssd.SetMasterUserName(std::string(497, 'N'), "pw"); },
        [](auto& ssd) { return ssd.SetMasterUserNameWithoutPassword(std::string(497, 'N')); },
        [](auto& ssd) { return ssd.ShadowAreaFinish(Bytes(9), {}); },
        [](auto& ssd) { return ssd.FirmwareImageDownload({}, 0); },
        [](auto& ssd) { return ssd.BeginToEnrollFingerprint(0); },
        [](auto& ssd) { return ssd.GetFingerprintStatus(0, nullptr); },
        [](auto& ssd) { return ssd.ReadBridgeConfig(nullptr); },
        [](auto& ssd) { return ssd.WriteBridgeFirmware({1}); },
    });
    // The password has to be in place before the helper opens its object, since the lower limit
    // for names depends on the state read there.
    drive.SetPassword("pw");
    ExpectRefusedUnsent({[](auto& ssd) { return ssd.SetMasterUserName(std::string(145, 'N'), "pw"); }});
    EXPECT_THAT(Logged(),
                testing::ContainsRegex("Kiv_PortableWithTB::ReadBridgeConfig \\d+ Doesn't support this feature"));
}

TEST_F(CommandBridge, ReplacesTheShadowImageWithEveryChunkAuthenticated) {
    const auto ssd = Open();
    const Bytes image = RandomBytes(kMiB);
    WatchNonce(4);
    ASSERT_EQ(ssd->ShadowAreaBegin(kMiB + 5, 1), 1);
    Bytes chunk;
    for (uint32_t offset = 0; offset < kMiB; offset += 0x8000) {
        // ShadowAreaWrite extends the buffer it is given. The 32768 bytes of image grow to 33280
        // by one block of 512, which begins with SHA-256 over the shadow key and the nonce.
        chunk = Slice(image, offset, 0x8000);
        ASSERT_EQ(ssd->ShadowAreaWrite(offset, chunk), 1);
    }
    ASSERT_THAT(chunk, SizeIs(33280));
    EXPECT_EQ(LastPayload(4), chunk);
    EXPECT_THAT(Slice(chunk, 32768, 32), testing::ElementsAreArray(Sha256().Add(bridge.shadowKey).Add(nonce).Finish()));

    EXPECT_EQ(ssd->ShadowAreaEnd(), 1);
    // One byte more than 64 KiB is enough to need a second verify command, so the length is split
    // and the remainder is not dropped.
    EXPECT_EQ(ssd->ShadowAreaVerify(65537), 1);
    EXPECT_THAT(drive.Received(BridgeCommand(5)), SizeIs(2));
    EXPECT_EQ(ssd->ShadowAreaFinish(FromHex("56 00000207 0000 56"), Bytes(1000)), 1);
    EXPECT_EQ(bridge.shadow.image, image);
    EXPECT_EQ(Open()->GetImageVersion(), 0x207u);

    // The refusal comes at a third verify command, so it shows that a failure after earlier pieces
    // have passed still fails the whole call.
    drive.Inject({.effect = sim::Effect::kReject, .on = BridgeCommand(5), .nth = 3});
    EXPECT_EQ(ssd->ShadowAreaVerify(kMiB), 2);
}

TEST_F(CommandBridge, UpdatesFirmwareThroughTheInboxDriver) {
    const auto ssd = Open();
    const Bytes image = RandomBytes(0x20000);
    EXPECT_EQ(ssd->FirmwareImageDownload(Slice(image, 0, 0x10000), 0), 1);
    EXPECT_EQ(ssd->FirmwareImageDownload(Slice(image, 0x10000, 0x10000), 0x10000), 1);
    EXPECT_EQ(ssd->FirmwareImageCommit(), 1);
    EXPECT_EQ(drive.firmwareSlots.committedImage, image);

    // The fault is set for two requests so that the download and the commit after it each meet
    // one.
    drive.Inject({.times = 2});
    EXPECT_EQ(ssd->FirmwareImageDownload(Slice(image, 0, 0x10000), 0), 2);
    EXPECT_EQ(ssd->FirmwareImageCommit(), 2);
}

TEST_F(CommandBridge, GivesARandomKeyAndResetsToTheFactoryState) {
    drive.LockWith("forgotten");
    const auto ssd = Open();
    // GetRandomKey receives a bare pointer, so the caller must provide all 8 bytes.
    Bytes key(8);
    EXPECT_EQ(ssd->GetRandomKey(key.data()), 1);
    EXPECT_EQ(key, bridge.randomKey);

    EXPECT_EQ(ssd->FactoryReset(0, 0), 1);
    EXPECT_EQ(Slice(LastPayload(8), 0, 20), FromHex("01000000 00000000 00000000 00000000 00000000"));
    EXPECT_EQ(ssd->FactoryReset(0, 0x0102), 1);
    EXPECT_EQ(LastPayload(8)[0], 2);
    // The second argument stands at offset 68 in little-endian order: 0x0102 becomes 02 01 00 00.
    // The first byte of the payload is 2 here, but 1 when both arguments are zero.
    EXPECT_EQ(Slice(LastPayload(8), 64, 8), FromHex("00000000 02010000"));
    EXPECT_EQ(Open()->GetMode(), 1);
}

}  // namespace
}  // namespace ostrivan::test

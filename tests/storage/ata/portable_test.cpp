#include "interfaces/storage/portable_ssd.h"
#include "sim/ata/sat_portable_drive.h"
#include "tests/storage/ata/ata_test.h"

namespace ostrivan::test {
namespace {

using Dialect = sim::SatPortableDrive::Dialect;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr uint32_t kMebibyte = 1 << 20;
const Bytes kVersion{'V', 1, 2, 3, 4, 0, 0, 'V'};

// A request page that is zero except for the given fields.
Bytes Page(std::initializer_list<std::pair<size_t, ByteView>> fields) {
    Bytes page(512);
    for (const auto& [offset, bytes] : fields) ByteWriter(page).Copy(offset, bytes);
    return page;
}

class SatPortableTest : public StorageTest {
protected:
    explicit SatPortableTest(Dialect dialect)
        : drive(computer.Add<sim::SatPortableDrive>(sim::DriveSetup{.serial = "SERIAL14LETTER"}, dialect)) {}

    // A fresh object that has read the status, as every caller begins.
    Owned<IKiv_PortableSSD> Open() {
        auto ssd = storage.Create<IKiv_PortableSSD>(drive);
        EXPECT_EQ(ssd->Init(false), 1);
        EXPECT_EQ(ssd->CheckStatus(), 1);
        drive.ForgetReceived();
        return ssd;
    }

    Bytes FirstWrite(uint8_t page) const { return drive.LogWrites(page).at(0).data; }

    sim::SatPortableDrive& drive;
};

struct HashedPortable : SatPortableTest {
    HashedPortable() : SatPortableTest(Dialect::kHashed) {}
};

struct PlainPortable : SatPortableTest {
    PlainPortable() : SatPortableTest(Dialect::kPlain) {}
};

struct EitherPortable : SatPortableTest, testing::WithParamInterface<Dialect> {
    EitherPortable() : SatPortableTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(, EitherPortable, testing::Values(Dialect::kPlain, Dialect::kHashed),
                         [](const auto& info) { return info.param == Dialect::kPlain ? "Plain" : "Hashed"; });

TEST_P(EitherPortable, RefusesANullOutPointerAndSendsNothing) {
    const auto ssd = Open();
    EXPECT_EQ(ssd->GetRbuf(nullptr), 2);
    EXPECT_EQ(ssd->GetRandomKey(nullptr), 2);
    EXPECT_EQ(drive.RequestCount(), 0);
}

TEST_P(EitherPortable, GoesThroughTheLifeOfAPassword) {
    const std::string longest(32, 'p');
    const std::string longestName(320, 'n');
    EXPECT_EQ(Open()->GetMode(), 1);
    ASSERT_EQ(Open()->SetMasterUserName("Ada", "first"), 1);
    EXPECT_STREQ(Open()->GetMasterUserName(), "Ada");

    drive.PowerCycle();
    EXPECT_EQ(Open()->GetMode(), 4);
    EXPECT_EQ(Open()->ValidatePassword("wrong"), 2);
    EXPECT_EQ(Open()->Unlock("wrong"), 2);
    EXPECT_EQ(Open()->ValidatePassword("first"), 1);
    ASSERT_EQ(Open()->Unlock("first"), 1);
    EXPECT_EQ(Open()->GetMode(), 3);

    ASSERT_EQ(Open()->ChangePassword("first", longest), 1);
    EXPECT_EQ(Open()->SetMasterUserName("Bea", "first"), 2);
    ASSERT_EQ(Open()->SetMasterUserName(longestName, longest), 1);
    EXPECT_EQ(Open()->GetMasterUserName(), longestName);

    ASSERT_EQ(Open()->DeletePassword(longest), 1);
    EXPECT_EQ(Open()->GetMode(), 2);
    EXPECT_EQ(Open()->SetMasterUserNameWithoutPassword("Cy"), 1);
    EXPECT_EQ(drive.name, "Cy");
    EXPECT_THAT(Logged(), testing::Not(testing::AnyOf(HasSubstr("first"), HasSubstr(longest))));
}

TEST_P(EitherPortable, RefusesATextThatDoesNotFitBeforeSendingAnything) {
    const std::string password(33, 'p');
    const std::string name(321, 'n');
    const auto ssd = Open();

    for (const int result : {ssd->SetPassword(password), ssd->Unlock(password), ssd->ValidatePassword(password),
                             ssd->DeletePassword(password), ssd->ChangePassword(password, "new"),
                             ssd->ChangePassword("old", password), ssd->SetMasterUserName("Ada", password),
                             ssd->SetMasterUserName(name, "new"), ssd->SetMasterUserNameWithoutPassword(name)}) {
        EXPECT_EQ(result, 2);
    }
    EXPECT_EQ(drive.RequestCount(), 0);
}

TEST_P(EitherPortable, ReplacesTheShadowArea) {
    const Bytes image = RandomBytes(kMebibyte);
    const auto ssd = Open();
    const uint32_t pieceSize = ssd->GetMaxTransferSize();
    EXPECT_EQ(pieceSize, drive.IsHashed() ? 0x8000u : 0x10000u);

    ASSERT_EQ(ssd->ShadowAreaBegin(kMebibyte, 1), 1);
    EXPECT_FALSE(Open()->IsImageValid());
    for (uint32_t offset = 0; offset < kMebibyte; offset += pieceSize) {
        Bytes piece = ByteView(image).Sub(offset, pieceSize).ToBytes();
        ASSERT_EQ(ssd->ShadowAreaWrite(offset, piece), 1);
        ASSERT_THAT(piece, SizeIs(drive.IsHashed() ? 33280 : 65536));
    }
    ASSERT_EQ(ssd->ShadowAreaEnd(), 1);
    ASSERT_EQ(ssd->ShadowAreaVerify(kMebibyte), 1);
    ASSERT_EQ(ssd->ShadowAreaFinish(kVersion, {}), 1);

    EXPECT_TRUE(drive.shadow.image == image);
    EXPECT_TRUE(Open()->IsImageValid());
    EXPECT_EQ(Open()->GetImageVersion(), 0x01020304u);
}

TEST_P(EitherPortable, RefusesDataThatTheRegistersCannotDescribe) {
    const auto ssd = Open();
    const size_t tooManyBlocks = drive.IsHashed() ? 255 : 256;

    for (const size_t size : {size_t{0}, size_t{1000}, tooManyBlocks * 512}) {
        Bytes piece(size);
        EXPECT_EQ(ssd->ShadowAreaWrite(0, piece), 2) << size;
    }
    for (const auto& [size, offset] :
         {std::pair<size_t, uint32_t>{0, 0}, {1000, 0}, {256 * 512, 0}, {512, 100}, {1024, 32 * kMebibyte - 512}}) {
        EXPECT_EQ(ssd->FirmwareImageDownload(Bytes(size), offset), 2) << size << " at " << offset;
    }
    EXPECT_EQ(ssd->ShadowAreaFinish(Bytes(drive.IsHashed() ? 465 : 4), {}), 2);
    EXPECT_EQ(ssd->WriteBridgeFirmware(Bytes(65536)), 2);
    EXPECT_EQ(drive.RequestCount(), 0);
}

TEST_P(EitherPortable, FramesTheBridgeFirmware) {
    const Bytes image(300, 0x03);
    Bytes frame{0x2C, 0x01};
    Append(frame, image);
    Append(frame, FromHex(drive.IsHashed() ? "1e 84" : "3c 84"));

    EXPECT_EQ(Open()->WriteBridgeFirmware(image), 1);
    EXPECT_EQ(drive.Received({sim::Protocol::kScsi, 0xE3}).at(0).data, frame);
}

TEST_F(HashedPortable, ChoosesTheProtocolByTheBridgesVersion) {
    for (const auto& [version, hashed] :
         {std::pair{0x00010100, false}, {0x00010101, true}, {0x000FFFFF, true}, {0x00100000, false}}) {
        drive.protocolVersion = version;
        EXPECT_EQ(Open()->GetMaxTransferSize(), hashed ? 0x8000 : 0x10000) << version;
    }
}

TEST_F(HashedPortable, ProvesAPasswordWithoutSendingIt) {
    drive.LockWith("abc");

    EXPECT_EQ(Open()->Unlock("abc"), 1);
    EXPECT_EQ(FirstWrite(0xC6),
              Page({{32, FromHex("22d944a90243f91d7fe7bd94c967495d39e40067011b92466dae574006e67147")}}));
}

TEST_F(HashedPortable, TakesNoFailedReadForAPage) {
    drive.LockWith("abc");
    const auto ssd = Open();
    Bytes key(8, 0xEE);
    drive.AnswerWith({.on = sim::ata::kSmart, .times = sim::kForever});

    EXPECT_EQ(ssd->CheckStatus(), 6);
    EXPECT_EQ(ssd->GetMode(), 4);
    EXPECT_EQ(ssd->GetRandomKey(key.data()), 6);
    EXPECT_EQ(key, Bytes(8, 0xEE));
    EXPECT_EQ(ssd->Unlock("abc"), 2);
    EXPECT_THAT(drive.LogWrites(0xC6), IsEmpty());
    EXPECT_THAT(Logged(), testing::ContainsRegex("KivA07 Kiv_PortableWithSAT::Unlock \\d+ Failed to get hash"));
}

TEST_F(HashedPortable, KeepsItsStatusWhenTheBridgeAnswersWithoutRegisters) {
    drive.LockWith("abc");
    const auto ssd = Open();
    ReportUnitAttention(drive, 1);

    EXPECT_EQ(ssd->CheckStatus(), 6);
    EXPECT_EQ(ssd->GetMode(), 4);
    EXPECT_EQ(ssd->GetMaxTransferSize(), 0x8000);
    EXPECT_EQ(ssd->Unlock("abc"), 1);
    EXPECT_EQ(FirstWrite(0xC6),
              Page({{32, FromHex("22d944a90243f91d7fe7bd94c967495d39e40067011b92466dae574006e67147")}}));
}

TEST_F(HashedPortable, TerminatesANameThatFillsThePage) {
    drive.name = std::string(496, 'n');
    EXPECT_EQ(Open()->GetMasterUserName(), drive.name);
}

TEST_F(HashedPortable, AnnouncesAndReadsBackWholeMebibytes) {
    const auto ssd = Open();

    EXPECT_EQ(ssd->ShadowAreaBegin(3 * kMebibyte + 5, 1), 1);
    EXPECT_EQ(FirstWrite(0xC2), Page({{0, Bytes{1}}, {16, Bytes{3}}, {32, Bytes{1}}}));
    EXPECT_EQ(ssd->ShadowAreaVerify(3 * kMebibyte), 1);
    EXPECT_THAT(drive.LogReads(0xCB), SizeIs(48));
}

TEST_F(HashedPortable, AnAbortedReadBackFailsTheVerification) {
    drive.shadow.image = RandomBytes(kMebibyte);
    const auto ssd = Open();
    drive.AnswerWith({.on = sim::ata::kSmart, .nth = 4});

    EXPECT_EQ(ssd->ShadowAreaVerify(kMebibyte), 2);
    EXPECT_THAT(drive.LogReads(0xCB), SizeIs(3));
    EXPECT_THAT(drive.LogWrites(0xC2), SizeIs(1));
}

TEST_F(HashedPortable, ResetsALockedDriveOnlyWithItsSerialNumberAndBothValues) {
    drive.LockWith("forgotten");
    Bytes key(8);

    EXPECT_EQ(Open()->GetRandomKey(key.data()), 1);
    EXPECT_EQ(key, drive.randomKey);
    EXPECT_EQ(Open()->FactoryReset(0, 0), 6);
    EXPECT_EQ(FirstWrite(0xC7), Page({{0, Bytes{1}}}));
    EXPECT_EQ(Open()->FactoryReset(1, 2), 1);
    EXPECT_EQ(FirstWrite(0xC7),
              Page({{0, Bytes{2}}, {16, ByteView::Of("SERIAL14LETTER      ")}, {64, FromHex("01000000 02000000")}}));
    EXPECT_EQ(Open()->GetMode(), 1);
}

TEST_F(PlainPortable, AsksTheBridgeToValidateOnlyWhileLocked) {
    drive.LockWith("abc");

    EXPECT_EQ(Open()->Unlock("abc"), 1);
    EXPECT_EQ(FirstWrite(0xC6), Page({{0, ByteView::Of("abc")}}));
    EXPECT_EQ(Open()->ValidatePassword("anything"), 1);
    EXPECT_EQ(drive.RequestCount(), 0);
}

TEST_F(PlainPortable, TellsAFailedTransportFromARefusal) {
    drive.LockWith("abc");
    const auto ssd = Open();
    drive.Unplug();

    EXPECT_EQ(ssd->Unlock("abc"), 6);
    EXPECT_EQ(ssd->ShadowAreaBegin(kMebibyte, 1), 2);
    EXPECT_EQ(ssd->Relink(), 2);
    EXPECT_THAT(Logged(), HasSubstr("Command exception, err: 7"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to set shadow image information, ret: 7"));
}

TEST_F(PlainPortable, DownloadsFirmwareInPieces) {
    const Bytes image = RandomBytes(98304);
    const auto ssd = Open();

    EXPECT_EQ(ssd->FirmwareImageDownload(ByteView(image).Sub(0, 65536).ToBytes(), 0), 1);
    EXPECT_EQ(ssd->FirmwareImageDownload(ByteView(image).From(65536).ToBytes(), 65536), 1);
    EXPECT_EQ(ssd->FirmwareImageCommit(), 1);
    EXPECT_EQ(ToHex(drive.Received(sim::ata::kDownloadMicrocode).at(1).block), "03400080000092");
    EXPECT_TRUE(drive.microcode.image == image);

    EXPECT_EQ(ssd->FirmwareImageDownload(Bytes(512), kMebibyte), 2) << "the drive aborts a piece out of order";
    EXPECT_THAT(Logged(), HasSubstr("Local exception, err: 10"));
}

TEST_F(PlainPortable, MaintainsItsBridge) {
    drive.bufferCode = {0x12, 0x34, 0x56, 0x78};
    const auto ssd = Open();
    uint32_t code = 0;
    uint16_t asicType = 0;
    Bytes config = RandomBytes(128), readBack(128);

    EXPECT_EQ(ssd->GetRbuf(&code), 1);
    EXPECT_EQ(code, 0x12345678u);
    EXPECT_EQ(ssd->GetBridgeASICType(&asicType), 1);
    EXPECT_EQ(asicType, drive.bridge.asicType);
    EXPECT_EQ(ssd->WriteBridgeConfig(config.data()), 1);
    EXPECT_EQ(ssd->ReadBridgeConfig(readBack.data()), 1);
    EXPECT_EQ(readBack, config);

    EXPECT_EQ(ssd->Relink(), 1);
    EXPECT_EQ(drive.bridge.relinks, 1);
    drive.Inject({.effect = sim::Effect::kReject});
    EXPECT_EQ(ssd->Relink(), 1) << "a bridge that is leaving the bus answers with a bad status";
}

TEST_F(PlainPortable, SendsNothingForWhatItDoesNotOffer) {
    const auto ssd = Open();

    for (const int result : {ssd->FactoryReset(0, 0), ssd->Revert("psid"), ssd->CheckPSID("psid"),
                             ssd->BeginToEnrollFingerprint(0), ssd->RemoveFingerprint(0)}) {
        EXPECT_EQ(result, 2);
    }
    EXPECT_EQ(ssd->GetFingerprintCount(), 0);
    EXPECT_STREQ(ssd->GetFingerprintName(0), "");
    EXPECT_EQ(drive.RequestCount(), 0);
    EXPECT_THAT(Logged(), testing::ContainsRegex("Kiv_PortableWithSAT::Revert \\d+ Doesn't support this feature"));
}

}  // namespace
}  // namespace ostrivan::test

#include "sim/ata/sat_portable_drive.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "common/product_data.h"
#include "common/sha256.h"
#include "sim/description.h"

namespace ostrivan::sim {
namespace {

enum Page : uint8_t {
    kMasterInformation = 0xC0,
    kChangeMasterInformation = 0xC1,
    kUnlock = 0xC6,
    kFactoryReset = 0xC7,
    kCurrentInformation = 0xC8,
    kRandomKey = 0xD4,
    kValidatePassword = 0xD6,
    kHashingNumbers = 0xD7,
};

constexpr size_t kPasswordSize = 32;
constexpr size_t kNameSize = 320;
constexpr size_t kNonceSize = 32;

const Drive::Kind kPortableKind{BusTypeUsb, L"usbstor#disk&ven_velmora&prod_portable_sat", product::kPortableModels[0],
                                "VLP1A4Q0", 500'107'862'016};

const DriveKind kDescribed("portable-sat",
                           [](Computer& computer, const DriveSetup& setup, const Json::Value& values) -> Drive& {
                               using enum SatPortableDrive::Dialect;
                               auto& drive = computer.Add<SatPortableDrive>(
                                   setup, values["protocol"] == "plain" ? kPlain : kHashed);
                               if (values.isMember("name")) drive.name = values["name"].asString();
                               if (values.isMember("password")) drive.LockWith(values["password"].asString());
                               return drive;
                           });

std::string TextField(ByteView page, size_t offset, size_t width) {
    const std::string field = page.Text(offset, width);
    return field.substr(0, field.find('\0'));
}

Bytes PageWith(size_t offset, ByteView content) {
    Bytes page(ata::kBlockSize);
    ByteWriter(page).Copy(offset, content);
    return page;
}

}  // namespace

SatPortableDrive::SatPortableDrive(Computer& computer, const DriveSetup& setup, Dialect dialect)
    : UsbDrive(computer, setup, kPortableKind),
      protocolVersion(dialect == Dialect::kHashed ? 0x00010101 : 0x00010100),
      hashingNumbers(ata::kBlockSize),
      bridge(*this, dialect == Dialect::kHashed ? 0x1E : 0x3C),
      dialect_(dialect) {
    inquiryVendor = "Velmora";
    inquiryProduct = model.substr(model.find(' ') + 1);
    security.supported = false;
    security.opal.reset();
    std::iota(hashingNumbers.begin(), hashingNumbers.end(), 0);

    AddInformationPages();
    AddRequestPages();
    OnPowerCycle([this] {
        locked = password.has_value();
        servedNumbers_.clear();
    });
}

SatPortableDrive::Mode SatPortableDrive::CurrentMode() const {
    if (password) return locked ? kLocked : kUnlocked;
    return name ? kNoPassword : kNothingSet;
}

void SatPortableDrive::LockWith(const std::string& newPassword) {
    const auto lock = Lock();
    name = name.value_or("");
    password = newPassword;
    locked = true;
}

void SatPortableDrive::ReadBytes(uint64_t offset, std::span<uint8_t> buffer) {
    if (!locked) return UsbDrive::ReadBytes(offset, buffer);

    // A locked drive shows its shadow area, and zeros behind it.
    std::ranges::fill(buffer, 0);
    const ByteView rest = ByteView(shadow.image).From(std::min<uint64_t>(offset, shadow.image.size()));
    ByteWriter(buffer).Copy(0, rest.first(std::min(rest.size(), buffer.size())));
}

void SatPortableDrive::AddInformationPages() {
    OnReadLog(kCurrentInformation, [this](AtaCommand& command) { command.Answer(CurrentInformation()); });
    OnReadLog(kMasterInformation,
              [this](AtaCommand& command) { command.Answer(PageWith(16, ByteView::Of(name.value_or("")))); });
    OnReadLog(kRandomKey, [this](AtaCommand& command) { command.Answer(PageWith(0, randomKey)); });
    OnReadLog(kHashingNumbers, [this](AtaCommand& command) {
        if (!IsHashed()) return command.Abort();
        servedNumbers_ = hashingNumbers;
        ByteWriter(hashingNumbers).Copy(0, Sha256::Of(servedNumbers_));
        command.Answer(servedNumbers_);
    });
}

void SatPortableDrive::AddRequestPages() {
    const auto onRequest = [this](Page page, std::function<bool(ByteView)> accept) {
        OnWriteLog(page, [accept](AtaCommand& command) {
            command.AbortUnless(command.count == 1 && accept(command.dataOut));
        });
    };
    const auto presentsPassword = [this](ByteView page) {
        return Proves(page.Sub(IsHashed() ? 32 : 0, kPasswordSize));
    };

    onRequest(kValidatePassword, presentsPassword);
    onRequest(kUnlock, [this, presentsPassword](ByteView page) {
        if (!presentsPassword(page)) return false;
        locked = false;
        return true;
    });
    onRequest(kMasterInformation, [this](ByteView page) { return SetMasterInformation(page); });
    onRequest(kChangeMasterInformation, [this](ByteView page) { return ChangeMasterInformation(page); });
    onRequest(kFactoryReset, [this](ByteView page) { return FactoryReset(page); });
}

Bytes SatPortableDrive::CurrentInformation() const {
    Bytes page(ata::kBlockSize);
    ByteWriter(page).U8(0, CurrentMode()).U8(4, shadow.valid).Copy(16, shadow.version).Le32(36, protocolVersion);
    return page;
}

bool SatPortableDrive::Proves(ByteView credential) {
    const Bytes numbers = std::exchange(servedNumbers_, {});
    if (!password) return false;

    Bytes expected(password->begin(), password->end());
    expected.resize(kPasswordSize);
    if (!IsHashed()) return std::ranges::equal(credential, expected);
    if (numbers.empty()) return false;

    Append(expected, ByteView(numbers).Sub(48, 16));
    return std::ranges::equal(credential,
                              Sha256().Add(Sha256::Of(expected)).Add(ByteView(numbers).Sub(0, kNonceSize)).Finish());
}

bool SatPortableDrive::SetMasterInformation(ByteView page) {
    enum Action { kFirstName = 1, kFirstPassword = 2 };

    const bool namesThisDrive = IsHashed() || TextField(page, 464, 48) == serial;
    if (page.U8(0) == kFirstName && CurrentMode() == kNothingSet && namesThisDrive) {
        name = TextField(page, 16, kNameSize);
        return true;
    }
    if (page.U8(0) == kFirstPassword && !password) {
        name = name.value_or("");
        password = TextField(page, 272, kPasswordSize);
        return true;
    }
    return false;
}

bool SatPortableDrive::ChangeMasterInformation(ByteView page) {
    const int change = IsHashed() ? 5 : 1;
    const int remove = IsHashed() ? 6 : 2;
    const int rename = IsHashed() ? 9 : 4;
    const int action = page.U8(0);
    if (locked) return false;

    if (action == change && Proves(page.Sub(16, kPasswordSize))) {
        password = TextField(page, 48, kPasswordSize);
    } else if (action == remove && Proves(page.Sub(16, kPasswordSize))) {
        password.reset();
    } else if (action == rename && (!password || Proves(page.Sub(336, kPasswordSize)))) {
        name = TextField(page, 16, kNameSize);
    } else {
        return false;
    }
    return true;
}

// A plain reset needs an open drive. A locked one wants its serial number, and values that are not checked here.
bool SatPortableDrive::FactoryReset(ByteView page) {
    enum Action { kPlainReset = 1, kResetWithValues = 2 };

    std::string paddedSerial = serial;
    paddedSerial.resize(20, ' ');
    const bool allowed =
        page.U8(0) == kResetWithValues ? page.Text(16, 20) == paddedSerial : page.U8(0) == kPlainReset && !locked;
    if (!IsHashed() || !allowed) return false;

    name.reset();
    password.reset();
    locked = false;
    sectors.Erase();
    return true;
}

}  // namespace ostrivan::sim

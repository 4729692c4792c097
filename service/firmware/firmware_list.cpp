#include "service/firmware/firmware_list.h"

#include <algorithm>
#include <optional>

#include "common/folders.h"
#include "common/text.h"

namespace ostrivan {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kMaxLineLength = 159;
constexpr size_t kMaxImageNameLength = 127;

// An image's name carries the first two characters of the identification text of the drives that it is for.
constexpr size_t kIdPositionInName = 9;
constexpr size_t kIdLength = 2;

struct ValueElement {
    const char* tag;
    std::string SSDRecord::*field;
    size_t maxLength;
};

constexpr ValueElement kValueElements[] = {
    {"SN", &SSDRecord::serial, 20},
    {"MOD", &SSDRecord::model, 40},
    {"CURFW", &SSDRecord::currentFirmware, 8},
    {"NEWFW", &SSDRecord::newFirmware, 8},
};

constexpr std::pair<const char*, FWKind> kImageElements[] = {
    {"IFW", FWKind::kIFW},
    {"MFW", FWKind::kMFW},
    {"AFW", FWKind::kAFW},
};

// A line is known by its closing tag; the opening one is only skipped.
std::optional<std::string> ValueOf(std::string_view line, const std::string& tag) {
    if (!Contains(line, "</" + tag + ">")) return std::nullopt;
    line.remove_prefix(("<" + tag + ">").size());
    return std::string(line.substr(0, line.find('<')));
}

// Any other line, "<PWR>" among them, means nothing here.
void ReadElement(std::string_view line, SSDRecord& block) {
    for (const ValueElement& element : kValueElements) {
        if (auto value = ValueOf(line, element.tag)) {
            block.*element.field = std::move(*value);
            return;
        }
    }
    for (const auto& [tag, kind] : kImageElements) {
        if (auto name = ValueOf(line, tag)) {
            block.items.push_back({kind, std::move(*name)});
            return;
        }
    }
}

// An over-long value is never cut to fit: a cut model would match more drives.
bool FitsTheFormat(const SSDRecord& block) {
    const auto valueFits = [&](const ValueElement& element) {
        return (block.*element.field).size() <= element.maxLength;
    };
    const auto nameFits = [](const FWItem& item) { return item.name.size() <= kMaxImageNameLength; };
    return std::ranges::all_of(kValueElements, valueFits) && std::ranges::all_of(block.items, nameFits);
}

bool Fits(const std::string& listed, const std::string& drives) {
    return listed == "ALL" || ToUpper(listed) == ToUpper(drives) || Contains(drives, listed);
}

}  // namespace

FWUpdateEntry FWUpdateEntry::From(const SSDRecord& record) {
    FWUpdateEntry entry{record.newFirmware, record.currentFirmware, record.model};
    for (const FWItem& item : record.items) {
        const std::string stem = item.name.substr(0, item.name.find(".bin"));
        if (item.kind != FWKind::kAFW && !stem.empty()) entry.images.push_back({item.kind, stem + ".enc"});
    }
    return entry;
}

MLSTData::MLSTData(std::vector<FWUpdateEntry> entries, std::string driveModel, std::string driveFirmware,
                   std::string driveIdText)
    : entries_(std::move(entries)),
      driveModel_(std::move(driveModel)),
      driveFirmware_(std::move(driveFirmware)),
      driveIdText_(std::move(driveIdText)) {}

void MLSTData::Parse(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    SSDRecord block;
    for (size_t length = 0; (length = text.find(kLineEnd)) <= kMaxLineLength;) {
        const std::string_view line = text.substr(0, length);
        text.remove_prefix(length + kLineEnd.size());

        if (Contains(line, "</SSD>")) {
            if (FitsTheFormat(block)) records_.push_back(block);
            block.items.clear();
        } else if (!Contains(line, "<SSD>")) {
            ReadElement(line, block);
        }
        if (Contains(line, "@")) return;
    }
}

int MLSTData::Match() {
    for (const FWUpdateEntry& entry : entries_) {
        if (Fits(entry.model, driveModel_) && Fits(ToUpper(entry.currentFirmware), driveFirmware_)) chosen_ = entry;
    }
    return static_cast<int>(entries_.size());
}

void MLSTData::GetImagePath(const std::wstring& folder, std::wstring& path) const {
    const auto image = std::ranges::find_if(chosen_.images, [&](const FWImageName& candidate) {
        return candidate.fileName.size() >= kIdPositionInName + kIdLength &&
               driveIdText_.starts_with(candidate.fileName.substr(kIdPositionInName, kIdLength));
    });
    if (image == chosen_.images.end()) return;
    if (const std::wstring name = Utf8ToWide(image->fileName); IsPlainFileName(name)) path = folder + L"\\" + name;
}

}  // namespace ostrivan

// The list in a firmware package, "MLST.enc" once decrypted, which says which images are for which drives. It is a
// sequence of blocks, with one element on each line and CR LF after each:
//
//     <SSD>
//     <MOD>S410</MOD>
//     <CURFW>ALL</CURFW>
//     <NEWFW>2B6Q</NEWFW>
//     <IFW>S410_2B6_XY.bin</IFW>
//     </SSD>
//     @
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrivan {

enum class FWKind : int32_t { kIFW = 1, kMFW = 2, kAFW = 3 };

// An image line as it is written.
struct FWItem {
    FWKind kind;
    std::string name;
};

// One block. A value that it lacks is that of the block before it.
struct SSDRecord {
    std::string serial;
    std::string model;
    std::string currentFirmware;
    std::string newFirmware;
    std::vector<FWItem> items;
};

// An image by the name that it has in the package.
struct FWImageName {
    FWKind kind;
    std::string fileName;
};

struct FWUpdateEntry {
    std::string newFirmware;
    std::string currentFirmware;
    std::string model;
    std::vector<FWImageName> images;

    static FWUpdateEntry From(const SSDRecord& record);
};

class MLSTData {
public:
    MLSTData() = default;
    MLSTData(std::vector<FWUpdateEntry> entries, std::string driveModel, std::string driveFirmware,
             std::string driveIdText);

    // Appends a record for each complete block whose values fit the format.
    void Parse(std::string_view text);
    const std::vector<SSDRecord>& Records() const { return records_; }

    // Chooses the last entry that fits the drive, and gives the number of entries examined.
    int Match();
    // The first of the chosen entry's images that fits the drive's identification text; otherwise `path` stays as it
    // is.
    void GetImagePath(const std::wstring& folder, std::wstring& path) const;

private:
    std::vector<SSDRecord> records_;
    FWUpdateEntry chosen_;
    std::vector<FWUpdateEntry> entries_;
    std::string driveModel_;
    std::string driveFirmware_;
    std::string driveIdText_;
};

}  // namespace ostrivan

// The stored result of one volume's scan.
#pragma once

#include <utility>

#include "interfaces/drive_details/classification.h"

namespace ostrivan::drive_details {

// Holds copies of the totals and the type list, so it does not depend on the scan result.
// GetNewClassify_Details copies it once more for each caller.
class ClassifyDetails final : public Implements<IDDClassify> {
public:
    ClassifyDetails(std::wstring volume, const CLASSIFY_SCAN_RESULT& result)
        : volume_(std::move(volume)), files_(result.totalFiles), folders_(result.totalFolders), types_(result.types) {}

    // Only for objects made with new, such as those handed to callers.
    void Release() override { delete this; }
    bool IsSameVolume(const std::wstring& volume) const override { return volume == volume_; }
    uint64_t GetTotalNumFiles() const override { return files_; }
    uint64_t GetTotalNumFolders() const override { return folders_; }
    // The list belongs to this object; the pointer is invalid after Release.
    const std::vector<CLASSIFY_INFO>* GetClassifyInfoList() const override { return &types_; }

private:
    std::wstring volume_;
    uint64_t files_;
    uint64_t folders_;
    std::vector<CLASSIFY_INFO> types_;
};

}  // namespace ostrivan::drive_details

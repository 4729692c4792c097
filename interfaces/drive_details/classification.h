// How much of a volume each type of file takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/abi.h"

namespace ostrivan {

enum FileType : int32_t {
    kFileTypeImage = 0,
    kFileTypeVideo = 1,
    kFileTypeAudio = 2,
    kFileTypeApplication = 3,  // whatever lies below a root folder with "Program Files" in its name
    kFileTypeOther = 4,        // its size includes the used space that no counted file accounts for
};
inline constexpr int32_t kFileTypeCount = 5;

struct CLASSIFY_INFO {
    int32_t type = kFileTypeImage;
    uint64_t size = 0;
    uint64_t count = 0;
};

// CLASSIFY_SCAN_RESULT::status
inline constexpr int32_t kClassifyComplete = 0;
inline constexpr int32_t kClassifyVolumeGone = 3;     // only the two spaces are filled
inline constexpr int32_t kClassifyFailed = 6;         // nothing else is filled
inline constexpr int32_t kClassifyVolumeChanged = 7;  // complete, but the volume changed meanwhile

struct CLASSIFY_SCAN_RESULT {
    int32_t status = kClassifyComplete;
    std::string volumePath;  // UTF-8
    uint64_t totalFiles = 0;
    uint64_t totalFolders = 0;
    uint64_t totalSpace = 0;
    uint64_t usedSpace = 0;
    std::vector<CLASSIFY_INFO> types;  // one entry for each type, in their order
};

using ClassifyResultCallback = void (*)(CLASSIFY_SCAN_RESULT result);

// A copy of a volume's last result. It never changes, and belongs to the caller, who ends it with `Release`.
struct IDDClassify {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    virtual bool IsSameVolume(const std::wstring& volume) const = 0;  // case matters
    virtual uint64_t GetTotalNumFiles() const = 0;
    virtual uint64_t GetTotalNumFolders() const = 0;
    virtual const std::vector<CLASSIFY_INFO>* GetClassifyInfoList() const = 0;

protected:
    ~IDDClassify() = default;
};

}  // namespace ostrivan

// The portable-drive update. Its package is a ZIP archive with any of "firmware.bin" for the SSD, "bridge.bin" and
// "shadow.bin", which are written in that order through the portable-drive manager, whose failures are passed on.
#include <unzip.h>
// This one relies on the one above.
#include <iowin32.h>

#include <optional>

#include "common/files.h"
#include "common/owned.h"
#include "common/portable_manager.h"
#include "interfaces/outside/portable_updater.h"

namespace ostrivan {
namespace {

// Past the portable-drive manager's own codes.
constexpr int kBadPackage = 37;
constexpr int kNoManager = 38;

struct Images {
    Bytes firmware;
    Bytes bridge;
    Bytes shadow;
};

// True also for an entry that is not there.
bool ReadEntry(unzFile archive, const char* name, Bytes& content) {
    if (unzLocateFile(archive, name, /*case sensitive*/ 1) != UNZ_OK) return true;
    unz_file_info entry{};
    if (unzGetCurrentFileInfo(archive, &entry, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    content.resize(entry.uncompressed_size);
    return unzOpenCurrentFile(archive) == UNZ_OK &&
           unzReadCurrentFile(archive, content.data(), content.size()) == static_cast<int>(content.size()) &&
           unzCloseCurrentFile(archive) == UNZ_OK;  // closing checks the CRC
}

std::optional<Images> ReadPackage(const wchar_t* path) {
    zlib_filefunc64_def fileAccess;
    fill_win32_filefunc64W(&fileAccess);
    const unzFile archive = unzOpen2_64(path, &fileAccess);
    if (!archive) return std::nullopt;
    const ScopeExit close([&] { unzClose(archive); });

    Images images;
    const bool read = ReadEntry(archive, "firmware.bin", images.firmware) &&
                      ReadEntry(archive, "bridge.bin", images.bridge) &&
                      ReadEntry(archive, "shadow.bin", images.shadow);
    if (!read || (images.firmware.empty() && images.bridge.empty() && images.shadow.empty())) return std::nullopt;
    return images;
}

// The manager takes this one image only as a file.
int WriteShadowArea(IPSSD& manager, uint8_t disk, ByteView image, const std::wstring& path) {
    const ScopeExit remove([&] { RemoveFile(path); });
    return ReplaceFileContent(path, image) ? manager.Update_SArea(disk, path) : kBadPackage;
}

class PortableUpdater final : public Implements<IPortableUpdater> {
public:
    void Release() override { delete this; }

    int Update(IKivManager* storage, IKivDevIndexList* devices, int diskIndex, const wchar_t* packagePath) override {
        const auto images = ReadPackage(packagePath);
        if (!images) return kBadPackage;

        PortableManager manager;
        if (!manager.Load(LOG_SITE)) return kNoManager;
        manager->SetCommonObjs(storage, devices);

        const auto disk = static_cast<uint8_t>(diskIndex);
        const auto& [firmware, bridge, shadow] = *images;
        int result = firmware.empty() ? kSuccess : manager->Update_FW(disk, firmware.data(), firmware.size());
        if (result == kSuccess && !bridge.empty()) result = manager->Update_BB(disk, bridge.data(), bridge.size());
        if (result == kSuccess && !shadow.empty())
            result = WriteShadowArea(*manager, disk, shadow, packagePath + std::wstring(L".shadow"));
        return result;
    }
};

}  // namespace

IPortableUpdater* CreateNew_PortableUpdater() {
    return new PortableUpdater;
}

}  // namespace ostrivan

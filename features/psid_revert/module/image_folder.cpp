// The folder that shadow images are downloaded to. Its path and the image's come in a request, and the service may read
// and delete anything, so neither is believed unless it names that very folder.
#include "common/files.h"
#include "common/folders.h"
#include "common/shadow_image.h"
#include "common/text.h"
#include "features/psid_revert/module/nelvo.h"

namespace ostrivan {
namespace {

// Absolute, in lower case, without dot names and without a trailing backslash. Empty for what is no path.
std::wstring Normalised(const std::wstring& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    std::wstring normalised = length < MAX_PATH ? ToLower(std::wstring_view(full, length)) : L"";
    if (normalised.ends_with(L'\\')) normalised.pop_back();
    return normalised;
}

bool IsImageFolder(const std::wstring& path) {
    const std::wstring normalised = Normalised(path);
    return !normalised.empty() && normalised == Normalised(GetShadowImageFolder());
}

}  // namespace

bool Nelvo::IsInImageFolder(const std::wstring& file) {
    const std::wstring path = Normalised(file);
    const size_t separator = path.rfind(L'\\');
    if (separator == path.npos) return false;

    const std::wstring folder = path.substr(0, separator);
    return IsImageFolder(folder) && IsPlainFileName(path.substr(separator + 1)) && !IsLink(folder) && !IsLink(path);
}

bool Nelvo::RemoveImageFolder(const std::wstring& folder) {
    if (IsImageFolder(folder)) return RemoveFolder(GetShadowImageFolder());
    LOG_REPEATABLE_AT(LOG_SITE_AS("Nelvo::RemoveFolder"), kLogError, L"Invalid path");
    return false;
}

// A link is removed itself and never entered.
bool Nelvo::RemoveFolder(const std::wstring& folder) {
    if (!IsLink(folder)) {
        FileFinder finder;
        const FindHandle* search = finder.First(folder);
        if (!search) {
            LOG_ERROR(L"Invalid path");
            return false;
        }
        while (const FileFinder::Entry* entry = finder.Next(search)) {
            const std::wstring_view name = entry->name;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L'\\' + entry->name;
            if (!IsFolder(path)) {
                RemoveFile(path);
            } else if (!RemoveFolder(path)) {
                LOG_ERROR(L"Failed to remove path: " << path);
                return false;
            }
        }
    }
    return ostrivan::RemoveFolder(folder);
}

}  // namespace ostrivan

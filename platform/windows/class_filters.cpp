#include "platform/class_filters.h"

#include <setupapi.h>

#include "common/folders.h"
#include "common/library.h"

namespace ostrivan::platform {
namespace {

constexpr GUID kDiskDriveClass{0x4D36E967, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

class WindowsClassFilters final : public IClassFilters {
public:
    std::optional<ClassProperty> Read(FilterList list) override {
        ClassProperty property;
        DWORD size = 0;
        const auto read = [&] {
            property.data.resize(size);
            return SetupDiGetClassRegistryPropertyW(&kDiskDriveClass, static_cast<DWORD>(list), &property.type,
                                                    size ? property.data.data() : nullptr, size, &size, nullptr,
                                                    nullptr);
        };
        // The first attempt asks for the size.
        if (!read() && (GetLastError() != ERROR_INSUFFICIENT_BUFFER || !read())) return std::nullopt;
        property.data.resize(size);
        return property;
    }

    bool Write(FilterList list, std::span<const wchar_t> names) override {
        // Bound at run time: Wine lacks the function, and would end a process that calls it through an import.
        const Library setupApi(GetSystemFolder() + L"\\setupapi.dll");
        auto* const set = setupApi.Find<decltype(SetupDiSetClassRegistryPropertyW)>("SetupDiSetClassRegistryPropertyW");
        const BYTE* data = names.empty() ? nullptr : reinterpret_cast<const BYTE*>(names.data());
        return set && set(&kDiskDriveClass, static_cast<DWORD>(list), data, static_cast<DWORD>(names.size_bytes()),
                          nullptr, nullptr);
    }
};

constinit WindowsClassFilters windowsClassFilters;

}  // namespace

IClassFilters* GetPlatformClassFilters() {
    return &windowsClassFilters;
}

}  // namespace ostrivan::platform

#include "platform/device_tree.h"

#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include <cstddef>

#include "common/bytes.h"
#include "common/handle.h"
#include "common/text.h"
#include "platform/windows/interface_classes.h"

namespace ostrivan::platform {
namespace {

// The DEVPKEY_Device_* keys of devpkey.h.
constexpr GUID kDeviceProperties{0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}};
constexpr GUID kDriverProperties{0xA8B865DD, 0x2E3D, 0x4094, {0xAD, 0x97, 0xE5, 0x93, 0xA7, 0x0C, 0x75, 0xD6}};
constexpr DEVPROPKEY kHardwareIds{kDeviceProperties, 3};
constexpr DEVPROPKEY kService{kDeviceProperties, 6};
constexpr DEVPROPKEY kBusNumber{kDeviceProperties, 23};
constexpr DEVPROPKEY kAddress{kDeviceProperties, 30};
constexpr DEVPROPKEY kDriverProvider{kDriverProperties, 9};

void DestroySet(HDEVINFO set) {
    SetupDiDestroyDeviceInfoList(set);
}
using DeviceSet = UniqueHandle<HDEVINFO, DestroySet>;

std::wstring WideText(ByteView bytes) {
    return {reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)};
}

// Reads what one member of a device set says about itself.
class Member {
public:
    Member(HDEVINFO set, const SP_DEVINFO_DATA& data) : set_(set), data_(data) {}

    DeviceNode Describe(const GUID& interfaceClass) {
        return {
            .instance = data_.DevInst,
            .instanceId = InstanceId(),
            .interfacePaths = InterfacePaths(interfaceClass),
            .hardwareIds = Texts(kHardwareIds),
            .busNumber = Number(kBusNumber),
            .address = Number(kAddress),
            .driverProvider = Text(kDriverProvider),
            .service = Text(kService),
        };
    }

private:
    std::wstring InstanceId() const {
        wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
        return CM_Get_Device_IDW(data_.DevInst, id, MAX_DEVICE_ID_LEN, 0) == CR_SUCCESS ? id : L"";
    }

    std::vector<std::wstring> InterfacePaths(const GUID& interfaceClass) {
        std::vector<std::wstring> paths;
        SP_DEVICE_INTERFACE_DATA found{.cbSize = sizeof found};
        for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set_, &data_, &interfaceClass, i, &found); ++i) {
            DWORD size = 0;
            SetupDiGetDeviceInterfaceDetailW(set_, &found, nullptr, 0, &size, nullptr);
            Bytes buffer(size + sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W));
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
            detail->cbSize = sizeof *detail;
            if (SetupDiGetDeviceInterfaceDetailW(set_, &found, detail, size, nullptr, nullptr)) {
                const size_t pathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
                paths.emplace_back(WideText(ByteView(buffer).From(pathOffset)).c_str());
            }
        }
        return paths;
    }

    // Empty when the property cannot be read.
    Bytes Property(const DEVPROPKEY& key) {
        Bytes value;
        DEVPROPTYPE type = 0;
        DWORD size = 0;
        while (!SetupDiGetDevicePropertyW(set_, &data_, &key, &type, value.data(), size, &size, 0)) {
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= value.size()) return {};
            value.resize(size);
        }
        return value;
    }

    std::optional<uint32_t> Number(const DEVPROPKEY& key) {
        const Bytes value = Property(key);
        if (value.size() < sizeof(uint32_t)) return std::nullopt;
        return ByteView(value).Le32(0);
    }

    std::optional<std::wstring> Text(const DEVPROPKEY& key) {
        const Bytes value = Property(key);
        if (value.empty()) return std::nullopt;
        return WideText(value).c_str();
    }

    std::vector<std::wstring> Texts(const DEVPROPKEY& key) {
        auto texts = Split(WideText(Property(key)), L'\0');
        std::erase(texts, L"");
        return texts;
    }

    HDEVINFO set_;
    SP_DEVINFO_DATA data_;
};

class WindowsDeviceTree final : public IDeviceTree {
public:
    std::optional<std::vector<DeviceNode>> List(InterfaceClass interfaceClass) override {
        const GUID& guid = interfaceClass == InterfaceClass::kDisk ? kDiskInterface : kStoragePortInterface;
        const DeviceSet set(SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
        if (!set) return std::nullopt;

        std::vector<DeviceNode> nodes;
        SP_DEVINFO_DATA data{.cbSize = sizeof data};
        for (DWORD i = 0; SetupDiEnumDeviceInfo(set.get(), i, &data); ++i) {
            nodes.push_back(Member(set.get(), data).Describe(guid));
        }
        return nodes;
    }

    std::vector<uint32_t> Children(uint32_t instance) override {
        std::vector<uint32_t> children;
        DEVINST child = 0;
        for (CONFIGRET result = CM_Get_Child(&child, instance, 0); result == CR_SUCCESS;
             result = CM_Get_Sibling(&child, child, 0)) {
            children.push_back(child);
        }
        return children;
    }
};

constinit WindowsDeviceTree windowsDeviceTree;

}  // namespace

IDeviceTree* GetPlatformDeviceTree() {
    return &windowsDeviceTree;
}

}  // namespace ostrivan::platform

#include "standins/host/device_watcher.h"

#include <set>

#include "common/text.h"
#include "platform/device_tree.h"

namespace ostrivan::standins {
namespace {

constexpr DWORD kIntervalMs = 25;

std::set<std::string> PresentPaths() {
    std::set<std::string> paths;
    for (const auto interfaceClass : {platform::InterfaceClass::kDisk, platform::InterfaceClass::kStoragePort}) {
        for (const auto& node :
             platform::DeviceTree().List(interfaceClass).value_or(std::vector<platform::DeviceNode>())) {
            for (const std::wstring& path : node.interfacePaths) paths.insert(WideToUtf8(path));
        }
    }
    return paths;
}

}  // namespace

DeviceWatcher::DeviceWatcher(Listener listener)
    : thread_([this, listener, known = PresentPaths()]() mutable {
          while (WaitForSingleObject(stop_.get(), kIntervalMs) == WAIT_TIMEOUT) {
              std::set<std::string> present = PresentPaths();
              for (const std::string& path : known) {
                  if (!present.contains(path)) listener(path, /*arrived=*/false);
              }
              for (const std::string& path : present) {
                  if (!known.contains(path)) listener(path, /*arrived=*/true);
              }
              known = std::move(present);
          }
      }) {}

}  // namespace ostrivan::standins

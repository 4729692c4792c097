#include "common/library.h"

#include "common/folders.h"
#include "common/text.h"

namespace ostrivan {

Library::Library(const std::wstring& nameOrPath) {
    const std::wstring path = Contains(nameOrPath, L"\\") ? nameOrPath : InModuleFolder(nameOrPath);
    module_.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace ostrivan

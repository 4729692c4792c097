// The model list (Hestrel.dll): hands out copies of the maker's lists of drive models and firmware versions.
//
// The object belongs to its creator, who ends it with `Release`. Any thread may call it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "interfaces/abi.h"

namespace ostrivan {

struct IHestrel {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // Replaces the contents of both lists. Each short model name is followed by its form in a drive's raw
    // identification data, the characters swapped in pairs. In a firmware pattern "?" is an open position.
    virtual void GetModelTables(std::vector<std::wstring>* names, std::vector<std::wstring>* firmware) = 0;
    // Replaces the table's contents with pairs of a full model name and its firmware pattern ("*" is open).
    virtual void GetFirmwareTable(std::vector<std::pair<std::wstring, std::wstring>>* table) = 0;

protected:
    ~IHestrel() = default;
};

// The library's one export.
extern "C" IHestrel* CreateNew_ModelList();

}  // namespace ostrivan

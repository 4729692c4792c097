#include "interfaces/disk_info/model_list.h"

#include <iterator>
#include <new>

#include "common/guard.h"
#include "common/product_models.h"

namespace ostrivan {
namespace {

// A text as it lies in a drive's identification data: two characters to a word, the first in the high byte.
std::wstring SwappedInPairs(std::wstring text) {
    if (text.size() % 2 != 0) text += L' ';
    for (size_t i = 0; i < text.size(); i += 2) std::swap(text[i], text[i + 1]);
    return text;
}

class ModelList final : public Implements<IHestrel> {
public:
    void Release() override { delete this; }

    void GetModelTables(std::vector<std::wstring>* names, std::vector<std::wstring>* firmware) override {
        if (!names || !firmware) return;
        Guard(LOG_SITE, [&] {
            names->clear();
            for (const wchar_t* name : product::kShortModelNames) {
                names->emplace_back(name);
                names->push_back(SwappedInPairs(name));
            }
            firmware->assign(std::begin(product::kFirmwarePatterns), std::end(product::kFirmwarePatterns));
        });
    }

    void GetFirmwareTable(std::vector<std::pair<std::wstring, std::wstring>>* table) override {
        if (!table) return;
        Guard(LOG_SITE, [&] {
            table->clear();
            for (const auto& [model, firmware] : product::kModelFirmware) table->emplace_back(model, firmware);
        });
    }
};

}  // namespace

IHestrel* CreateNew_ModelList() {
    return new (std::nothrow) ModelList;
}

}  // namespace ostrivan

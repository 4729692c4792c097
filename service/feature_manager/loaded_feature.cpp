#include "service/feature_manager/loaded_feature.h"

#include "common/folders.h"
#include "common/log.h"
#include "common/secret.h"
#include "common/text.h"
#include "interfaces/result.h"

namespace ostrivan {

std::unique_ptr<LoadedFeature> LoadedFeature::Load(const std::string& name, FeatureCallback callback,
                                                   SharedObjects* objects) {
    const std::wstring fileName = Utf8ToWide(name) + L".dll";
    if (!IsPlainFileName(fileName)) {
        LOG_ERROR(L"Not a feature's name: " << name);
        return nullptr;
    }

    std::unique_ptr<LoadedFeature> loaded(new LoadedFeature);
    loaded->library_ = Library(fileName);
    auto* create = loaded->library_.Find<CreateFeatureFunction>(kCreateFeatureExport);
    if (!create) {
        LOG_ERROR(L"Failed to load " << fileName << L", err: " << GetLastError());
        return nullptr;
    }
    const int result = create(Out(loaded->feature_));
    if (result != kSuccess || !loaded->feature_) {
        LOG_ERROR(L"Failed to create the feature of " << fileName << L", ret: " << result);
        return nullptr;
    }

    loaded->name_ = name;
    loaded->guid_ = loaded->feature_->GetFeatID();
    if (!loaded->feature_->IsFeatEnabled()) {
        LOG_INFO(L"The feature of " << fileName << L" is disabled");
        return nullptr;
    }
    loaded->callback_ = callback;
    loaded->objects_ = objects;
    loaded->feature_->SetCallback(callback);
    loaded->feature_->SetFeatCommonObjs(objects);
    return loaded;
}

void LoadedFeature::Post(std::string request, uint32_t clientSession, uint32_t origin, std::function<void()> begun) {
    commands_.Post(
        [this, request = Secret<std::string>(std::move(request)), clientSession, origin, begun = std::move(begun)] {
            if (begun) begun();
            const SharedObjects::RequestOnThread asked(*objects_, clientSession, origin);
            if (closed_) {
                callback_(guid_.c_str(), "");
            } else {
                feature_->ProcessCmd(request.c_str());
            }
        });
}

void LoadedFeature::Close(const char* lastRequest) {
    closed_ = true;
    if (lastRequest)
        commands_.Post([this, request = std::string(lastRequest)] { feature_->ProcessCmd(request.c_str()); });
}

}  // namespace ostrivan

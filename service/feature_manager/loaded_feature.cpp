#include "service/feature_manager/loaded_feature.h"

#include "common/folders.h"
#include "common/log.h"
#include "common/request_context.h"
#include "common/secret.h"
#include "common/text.h"
#include "interfaces/result.h"

namespace ostrivan {

std::unique_ptr<LoadedFeature> LoadedFeature::Load(const std::string& name, FeatureCallback callback,
                                                   SharedObjects* objects, const RequestContexts* contexts) {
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
    HandRequestContexts(loaded->library_, contexts);
    loaded->feature_->SetCallback(callback);
    loaded->feature_->SetFeatCommonObjs(objects);
    return loaded;
}

bool LoadedFeature::Post(std::string request, const RequestContext& context, bool fromOutside,
                         std::optional<uint32_t> control) {
    {
        const std::lock_guard lock(waitingMutex_);
        const ShareKey user = context.Share();
        ShareLimit<ShareKey>* counted = !fromOutside ? nullptr : control ? &controls_ : &requests_;
        if (counted && !counted->TryTake(user)) {
            LOG_REFUSAL_FOR(context, L"Refused a request, since " << counted->Bounds().ofOne << L" of its user or "
                                                                  << counted->Bounds().inAll << L" in all wait for "
                                                                  << Utf8ToWide(guid_));
            return false;
        }
        Waiting waiting{Secret<std::string>(std::move(request)), context, control, counted, {}};
        const bool goesAhead = control && otherBegun_ && !controlsSince_.contains(*control);
        // The same client's requests keep their order: a stop may be meant for the run that one of them starts.
        Waiting* own =
            goesAhead ? waiting_.LastOf(
                            user, [&](const Waiting& earlier) { return earlier.context.Client() == context.Client(); })
                      : nullptr;
        if (own) {
            own->followers.push_back(std::move(waiting));
        } else {
            (goesAhead ? ahead_ : waiting_).Push(user, std::move(waiting));
        }
    }
    commands_.Post([this] { RunNext(); });
    return true;
}

void LoadedFeature::RunNext() {
    const Waiting next = [&] {
        const std::lock_guard lock(waitingMutex_);
        std::optional<Waiting> first = ahead_.Take();
        if (!first) first = waiting_.Take();
        if (first->counted) first->counted->Give(first->context.Share());
        for (Waiting& follower : first->followers) ahead_.Push(follower.context.Share(), std::move(follower));
        first->followers.clear();
        if (!first->control) {
            otherBegun_ = true;
            controlsSince_.clear();
        } else {
            controlsSince_.insert(*first->control);
        }
        return std::move(*first);
    }();
    const BindRequest asked(next.context);
    if (closed_) {
        callback_(guid_.c_str(), "");
    } else {
        feature_->ProcessCmd(next.request.c_str());
    }
}

void LoadedFeature::Close(const char* lastRequest) {
    closed_ = true;
    if (lastRequest)
        commands_.Post([this, request = std::string(lastRequest)] { feature_->ProcessCmd(request.c_str()); });
}

}  // namespace ostrivan

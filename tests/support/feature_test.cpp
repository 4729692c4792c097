#include "tests/support/feature_test.h"

#include <atomic>

#include "common/json.h"
#include "common/owned.h"
#include "common/request_context.h"

namespace ostrivan::test {
namespace {

// Only ends a test that has failed, so it is generous.
constexpr std::chrono::seconds kReplyLimit{60};

// A feature's callback carries no context.
std::atomic<FeatureTest*> runningTest;

}  // namespace

void Inbox::Put(const std::string& text) {
    const std::lock_guard lock(mutex_);
    texts_.push_back(text);
    arrived_.notify_all();
}

std::string Inbox::NextText() {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, kReplyLimit, [&] { return !texts_.empty(); })) {
        throw std::runtime_error("the feature sent nothing more");
    }
    std::string text = std::move(texts_.front());
    texts_.pop_front();
    return text;
}

Json::Value Inbox::Next() {
    return Parsed(NextText());
}

std::vector<Json::Value> Inbox::Until(const char* member, int value) {
    std::vector<Json::Value> messages;
    try {
        do {
            messages.push_back(Next());
        } while (messages.back().get(member, {}) != value);
    } catch (const std::runtime_error& error) {
        const std::string last = messages.empty() ? "none" : WriteJson(messages.back());
        throw std::runtime_error(error.what() + ("; the last message was " + last));
    }
    return messages;
}

std::vector<std::string> Inbox::TakeAll() {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> texts(texts_.begin(), texts_.end());
    texts_.clear();
    return texts;
}

FeatureTest::FeatureTest() {
    runningTest = this;
}

FeatureTest::~FeatureTest() {
    Unload();
    runningTest = nullptr;
}

void FeatureTest::Start(const std::wstring& library) {
    service.Scan();
    Load(library);
}

void FeatureTest::Load(const std::wstring& library) {
    Unload();
    library_ = Library(library);
    const int result = Export<CreateFeatureFunction>(library_, kCreateFeatureExport)(Out(feature));
    if (result != kSuccess) throw std::runtime_error("the feature was not created");
    service.HandContexts(library_);
    featureId_ = feature->GetFeatID();
    feature->SetCallback(Deliver);
    feature->SetFeatCommonObjs(&service);
}

void FeatureTest::Unload() {
    feature.reset();
    library_ = {};
    if (!sendsOfItsOwnAccord) {
        EXPECT_EQ(repliesForNoOne_.exchange(0), 0) << "replies that were for no request";
    }
}

int FeatureTest::Send(const std::string& request) {
    const BindRequest asked(service.Asker(kAsker));
    return feature->ProcessCmd(request.c_str());
}

int FeatureTest::SendAs(uint32_t origin, const std::string& request) {
    const BindRequest asked(service.Asker(origin));
    return feature->ProcessCmd(request.c_str());
}

int FeatureTest::SendForAsker(const char* request) {
    const BindRequest asked(RequestContext::ServiceFor(service.Asker(kAsker)));
    takingServiceStep_ = true;
    const ScopeExit taken([&] { takingServiceStep_ = false; });
    return feature->ProcessCmd(request);
}

Json::Value FeatureTest::Ask(const std::string& request) {
    return Parsed(AskText(request));
}

std::string FeatureTest::AskText(const std::string& request) {
    Send(request);
    return replies.NextText();
}

int FeatureTest::Deliver(const char* id, const char* text) {
    FeatureTest& test = *runningTest;
    if (id == test.featureId_) {
        const RequestContext asker = BoundRequest();
        test.everyReply.Put(std::to_string(asker.Origin()) + ' ' + text);
        if (asker.Origin() == kOtherAsker || asker.Origin() == kThirdAsker) {
            (asker.Origin() == kOtherAsker ? test.othersReplies : test.thirdsReplies).Put(text);
            return kSuccess;
        }
        const RequestContext asked = test.service.Asker(kAsker);
        const bool forAsker = asker == asked || (test.takingServiceStep_ && asker == RequestContext::ServiceFor(asked));
        if (!forAsker) ++test.repliesForNoOne_;
        test.replies.Put(text);
    } else {
        EXPECT_STREQ(id, kServiceSenderId) << text;
        test.serviceMessages.Put(text);
    }
    return kSuccess;
}

Json::Value Parsed(const std::string& text) {
    const auto value = ParseJson(text);
    if (!value) throw std::runtime_error("not JSON: \"" + text + "\"");
    return *value;
}

}  // namespace ostrivan::test
